#!/usr/bin/python3
"""Draws Vepron's own art and writes it to resources/.

The program icon is a pixel-grid "V" on a rounded slate tile (16, 32, 48 and 256 pixels, each laid
out for its size rather than scaled from the next one), and the tool glyphs are 32 x 32 pictures on
white: a pencil drawing a freehand curve in an L-shaped frame, and a ruler with a pen.

Run with Debian's Pillow: /usr/bin/python3 tools/make-art.py. The output is the same bytes on every
run, so the committed files can be checked by running it again and asking git for a diff.
"""

import math
import pathlib
import struct

from PIL import Image, ImageDraw

OUT = pathlib.Path(__file__).resolve().parent.parent / "resources"

# Shapes are drawn this many times larger and box-filtered down, which gives exact area coverage at
# the edges while anything placed on whole pixels stays crisp.
SUPER = 8


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def mix(c, target, t):
    return lerp(c, target, t)


def coverage(size, draw_fn):
    """Renders draw_fn onto a supersampled mask and returns per-pixel coverage 0..255."""
    big = Image.new("L", (size * SUPER, size * SUPER), 0)
    draw_fn(ImageDraw.Draw(big), SUPER)
    return big.resize((size, size), Image.BOX)


# --- Program icon --------------------------------------------------------------------------------

TILE_TOP = (58, 92, 142)
TILE_BOTTOM = (27, 43, 76)
TILE_RIM = (112, 146, 196)
GRID = (255, 255, 255)
AMBER_TOP = (255, 214, 90)
AMBER_BOTTOM = (244, 118, 30)
SHADOW = (12, 20, 38)

# The V as cells on the grid. A two-cell stroke keeps the letter bold at every size.
V_CELLS = [
    "XX....XX",
    "XX....XX",
    ".XX..XX.",
    ".XX..XX.",
    "..XXXX..",
    "..XXXX..",
    "...XX...",
]

# At 16 pixels a cell would be a pixel and a half, so the V is drawn pixel by pixel instead.
V_16 = [
    "XX......XX",
    "XX......XX",
    ".XX....XX.",
    ".XX....XX.",
    "..XX..XX..",
    "..XX..XX..",
    "...XXXX...",
    "...XXXX...",
    "....XX....",
]

# size: tile inset, corner radius, cell size, V origin, gap between cells, grid line width,
#       cell highlight height, shadow drop
LAYOUTS = {
    16: dict(inset=0, radius=3, cell=1, pattern=V_16, origin=(3, 3), gap=0, grid=0, grid_alpha=0,
             shine=0, drop=1, rim=False),
    32: dict(inset=1, radius=6, cell=2, pattern=V_16, origin=(6, 7), gap=0, grid=0, grid_alpha=0,
             shine=1, drop=1, rim=True),
    48: dict(inset=1, radius=9, cell=3, pattern=V_16, origin=(9, 10), gap=0, grid=1,
             grid_alpha=0.045, shine=1, drop=2, rim=True),
    256: dict(inset=8, radius=52, cell=24, pattern=V_CELLS, origin=(32, 44), gap=3, grid=3,
              grid_alpha=0.09, shine=5, drop=8, rim=True),
}


def draw_icon(size):
    lay = LAYOUTS[size]
    inset, radius, cell = lay["inset"], lay["radius"], lay["cell"]
    lo, hi = inset, size - inset

    tile = coverage(size, lambda d, k: d.rounded_rectangle(
        (lo * k, lo * k, hi * k - 1, hi * k - 1), radius=radius * k, fill=255))
    # The rim is the outermost pixel ring of the tile, lit from above.
    inner = coverage(size, lambda d, k: d.rounded_rectangle(
        ((lo + 1) * k, (lo + 1) * k, (hi - 1) * k - 1, (hi - 1) * k - 1), radius=(radius - 1) * k,
        fill=255))

    ox, oy = lay["origin"]
    rows, cols = len(lay["pattern"]), len(lay["pattern"][0])
    filled = {(c, r) for r, line in enumerate(lay["pattern"]) for c, ch in enumerate(line) if ch == "X"}

    def cell_at(x, y):
        if x < ox or y < oy:
            return None
        c, r = (x - ox) // cell, (y - oy) // cell
        return (c, r) if c < cols and r < rows else None

    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    tv, iv = tile.load(), inner.load()
    span = hi - lo - 1
    for y in range(size):
        t = min(max((y - lo) / span, 0.0), 1.0)
        base = lerp(TILE_TOP, TILE_BOTTOM, t)
        rim = lerp(TILE_RIM, TILE_BOTTOM, t * 1.4 if t < 0.7 else 1.0) if lay["rim"] else base
        for x in range(size):
            a = tv[x, y]
            if a == 0:
                continue
            colour = lerp(rim, base, iv[x, y] / 255)
            # Grid lines run through the cell boundaries so the V sits on the grid.
            if lay["grid"] and lo + 2 <= x < hi - 2 and lo + 2 <= y < hi - 2:
                gx, gy = (x - ox) % cell, (y - oy) % cell
                w = lay["grid"]
                if gx >= cell - w or gy >= cell - w:
                    colour = mix(colour, GRID, lay["grid_alpha"])
            # The V's shadow falls straight down onto the tile.
            d = lay["drop"]
            here = cell_at(x, y - d)
            if here in filled and cell_at(x, y) not in filled:
                colour = mix(colour, SHADOW, 0.55)
            px[x, y] = colour + (a,)

    gap, shine = lay["gap"], lay["shine"]
    for (c, r) in filled:
        x0, y0 = ox + c * cell, oy + r * cell
        # Where cells are drawn apart, each one catches the light; where they join, only the
        # top edges of the strokes do.
        lit = gap > 0 or (c, r - 1) not in filled
        for y in range(y0, y0 + cell - gap):
            t = (y - oy) / max(rows * cell - 1, 1)
            colour = lerp(AMBER_TOP, AMBER_BOTTOM, t)
            if lit and y - y0 < shine:
                colour = mix(colour, (255, 255, 255), 0.35)
            for x in range(x0, x0 + cell - gap):
                px[x, y] = colour + (255,)
    return img


# --- Tool glyphs ---------------------------------------------------------------------------------

WHITE = (255, 255, 255)
INK = (40, 40, 48)
FRAME = (96, 100, 112)
OUTLINE = (70, 48, 16)
YELLOW = (255, 206, 38)
YELLOW_LIGHT = (255, 234, 128)
YELLOW_DARK = (222, 150, 0)
WOOD = (240, 200, 150)
GRAPHITE = (52, 52, 60)
METAL = (182, 188, 198)
METAL_DARK = (120, 126, 138)
ERASER = (238, 120, 130)
PEN_BLUE = (40, 88, 196)
PEN_BLUE_LIGHT = (104, 150, 236)
PEN_INK = (24, 48, 140)


class Axis:
    """A frame along a direction: u runs from the origin along it, v across it."""

    def __init__(self, origin, angle_deg):
        self.ox, self.oy = origin
        a = math.radians(angle_deg)
        self.ux, self.uy = math.cos(a), -math.sin(a)
        self.vx, self.vy = -self.uy, self.ux

    def point(self, u, v):
        return (self.ox + u * self.ux + v * self.vx, self.oy + u * self.uy + v * self.vy)

    def quad(self, u0, u1, v0, v1):
        return [self.point(u0, v0), self.point(u1, v0), self.point(u1, v1), self.point(u0, v1)]


class Canvas:
    """A supersampled RGB drawing in 32-pixel coordinates."""

    def __init__(self, size=32):
        self.size = size
        self.big = Image.new("RGB", (size * SUPER, size * SUPER), WHITE)
        self.draw = ImageDraw.Draw(self.big)

    def poly(self, points, colour):
        self.draw.polygon([(x * SUPER, y * SUPER) for x, y in points], fill=colour)

    def rect(self, x0, y0, x1, y1, colour):
        """Fills whole pixels x0..x1-1, y0..y1-1."""
        self.draw.rectangle((x0 * SUPER, y0 * SUPER, x1 * SUPER - 1, y1 * SUPER - 1), fill=colour)

    def stroke(self, points, width, colour):
        pts = [(x * SUPER, y * SUPER) for x, y in points]
        self.draw.line(pts, fill=colour, width=round(width * SUPER), joint="curve")
        r = width * SUPER / 2
        for x, y in (pts[0], pts[-1]):
            self.draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)

    def result(self):
        return self.big.resize((self.size, self.size), Image.BOX)


def curve(points, steps=12):
    """A Catmull-Rom spline through the points, for lines that look drawn by hand."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            out.append(tuple(
                0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t
                       + (-a + 3 * b - 3 * c + d) * t * t * t)
                for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(points[-1])
    return out


def pencil(cv, tip, angle, length=17.0, half=3.0):
    """A hexagonal pencil seen from the side, tip first; the light comes from the upper left."""
    ax = Axis(tip, angle)
    lead, cone, ferrule, eraser = 2.2, 6.0, length - 4.6, length - 2.6
    o = 1.0  # outline thickness
    # Outline first, as a slightly larger silhouette.
    cv.poly([ax.point(-o * 0.9, 0), ax.point(cone, -half - o), ax.point(length + o * 0.3, -half - o),
             ax.point(length + o * 0.3, half + o), ax.point(cone, half + o)], OUTLINE)
    # Sharpened wood and the lead.
    cv.poly([ax.point(0.35, 0), ax.point(cone, -half), ax.point(cone, half)], WOOD)
    cv.poly([ax.point(0.35, 0), ax.point(lead, -half * lead / cone), ax.point(lead, half * lead / cone)],
            GRAPHITE)
    # The body's three visible faces.
    third = 2 * half / 3
    cv.poly(ax.quad(cone, ferrule, -half, -half + third), YELLOW_LIGHT)
    cv.poly(ax.quad(cone, ferrule, -half + third, half - third), YELLOW)
    cv.poly(ax.quad(cone, ferrule, half - third, half), YELLOW_DARK)
    # Scalloped edge where the wood was cut.
    for k in range(3):
        v0 = -half + k * third
        cv.poly([ax.point(cone - 0.1, v0), ax.point(cone + 1.1, v0 + third / 2),
                 ax.point(cone - 0.1, v0 + third)], WOOD)
    cv.poly(ax.quad(ferrule, eraser, -half, half), METAL)
    cv.poly(ax.quad(ferrule + 0.7, ferrule + 1.3, -half, half), METAL_DARK)
    cv.poly(ax.quad(eraser, length, -half, half), ERASER)


def pencil_glyph():
    cv = Canvas()
    # L-shaped frame: the left and bottom edges of a drawing area.
    cv.rect(3, 4, 5, 29, FRAME)
    cv.rect(3, 27, 29, 29, FRAME)
    # The freehand curve ends where the pencil's lead touches the paper.
    tip = (16.0, 17.0)
    cv.stroke(curve([(7.5, 21.5), (9.2, 18.6), (11.0, 19.4), (12.2, 22.4), (13.8, 24.0),
                     (15.6, 22.4), tip]), 1.4, INK)
    pencil(cv, tip, angle=48)
    return cv.result()


def ruler_glyph():
    cv = Canvas()
    # The ruler lies flat along the bottom; its ticks sit on whole pixels so they stay sharp.
    top, bottom = 20, 29
    cv.rect(1, top, 31, bottom, OUTLINE)
    cv.rect(2, top + 1, 30, bottom - 1, YELLOW)
    cv.rect(2, bottom - 3, 30, bottom - 1, YELLOW_DARK)
    cv.rect(2, top + 1, 30, top + 2, YELLOW_LIGHT)
    for i, x in enumerate(range(4, 29, 3)):
        cv.rect(x, top + 1, x + 1, top + (5 if i % 2 == 0 else 3), OUTLINE)
    # The straight line the pen has drawn along the ruler's edge.
    cv.rect(3, top - 2, 19, top - 1, PEN_INK)
    # The pen: a blue barrel with a metal nib and a clip, held at the line's end.
    tip = (19.0, top - 1.5)
    ax = Axis(tip, 55)
    half, length = 2.6, 14.5
    cv.poly([ax.point(-0.9, 0), ax.point(5.0, -half - 1), ax.point(length + 1, -half - 1),
             ax.point(length + 1, half + 1), ax.point(5.0, half + 1)], INK)
    cv.poly([ax.point(0.3, 0), ax.point(5.0, -half), ax.point(5.0, half)], METAL)
    cv.poly([ax.point(0.3, 0), ax.point(1.8, -0.5), ax.point(1.8, 0.5)], PEN_INK)
    cv.poly(ax.quad(5.0, length, -half, half), PEN_BLUE)
    cv.poly(ax.quad(5.0, length, -half, -half + 1.5), PEN_BLUE_LIGHT)
    cv.poly(ax.quad(5.0, 6.2, -half, half), METAL_DARK)
    cv.poly(ax.quad(length - 6.0, length, half - 0.2, half + 1.0), METAL)
    return cv.result()


# --- Writers -------------------------------------------------------------------------------------

def write_bmp(path, img):
    """32 bits per pixel, uncompressed, bottom-up, the fourth byte of each pixel 0."""
    w, h = img.size
    pixels = bytearray()
    src = img.convert("RGB").load()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b = src[x, y]
            pixels += bytes((b, g, r, 0))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    path.write_bytes(head + info + pixels)


def main():
    OUT.mkdir(exist_ok=True)
    icons = {size: draw_icon(size) for size in (16, 32, 48, 256)}
    for size, img in icons.items():
        img.save(OUT / f"lumo-{size}.png", optimize=False, compress_level=9)

    pencil_img = pencil_glyph()
    write_bmp(OUT / "bitmap1.bmp", pencil_img)
    write_bmp(OUT / "bitmap2.bmp", pencil_img)
    write_bmp(OUT / "bitmap3.bmp", ruler_glyph())


if __name__ == "__main__":
    main()
