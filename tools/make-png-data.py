#!/usr/bin/python3
"""Writes the PNG test files of tests/data/png and the picture each must decode to.

Run with Debian's python3 (it has Pillow): tools/make-png-data.py [corpus folder]. The pictures
come from the corpus's inputs/ (ImageMagick's built-in rose: and logo:); the corpus folder
defaults to ../shared/corpus beside the repository's parent.

Three writers make the files, so that no single encoder's habits are all the reader sees:
ImageMagick wrote the im_* files (copied from the corpus unchanged), Pillow the pil_* files,
and the small writer below the syn_* files (every colour type and bit depth, all five row
filters, Adam7 interlacing, tRNS), which Pillow cannot all write.

X.ref.png is what the editor must show: the 8-bit picture composed over white as
(c * a + 255 * (255 - a) + 127) // 255. It is computed here from the samples written, not
decoded back, and each file is then decoded with Pillow, whose PNG decoder shares nothing
with libpng, and checked against the samples where Pillow reads them exactly (8-bit samples).
"""

import os
import shutil
import struct
import sys
import zlib

from PIL import Image

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "..", "shared", "corpus")
OUT = os.path.join(REPO, "tests", "data", "png")

GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]  # start column, start row, column step, row step


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """One row of samples (ints) as bytes at the given bit depth, big-endian."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i] if prev is not None else 0
        c = prev[i - bpp] if prev is not None and i >= bpp else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def encode(width, height, colour, depth, samples, interlace=False, palette=None, trns=None):
    """samples[y][x] is a tuple of the colour type's channels at `depth` bits."""
    bpp = max(1, CHANNELS[colour] * depth // 8)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    raw = bytearray()
    kind = 0
    for x0, y0, dx, dy in passes:
        columns = range(x0, width, dx)
        if not columns:
            continue
        prev = None
        for y in range(y0, height, dy):
            flat = [v for x in columns for v in samples[y][x]]
            row = pack_row(flat, depth)
            raw += filter_row(kind, row, prev, bpp)
            kind = (kind + 1) % 5  # every filter in turn
            prev = row
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0,
                                      1 if interlace else 0))
    if palette is not None:
        out += chunk(b"PLTE", bytes(v for rgb in palette for v in rgb))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    data = zlib.compress(bytes(raw), 9)
    # Several IDAT chunks, as streaming encoders write them.
    for i in range(0, len(data), 1000):
        out += chunk(b"IDAT", data[i:i + 1000])
    out += chunk(b"IEND", b"")
    return out


def over_white(rgba):
    r, g, b, a = rgba
    return tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))


def write_reference(name, rgba_rows):
    height, width = len(rgba_rows), len(rgba_rows[0])
    ref = Image.new("RGB", (width, height))
    ref.putdata([over_white(p) for row in rgba_rows for p in row])
    ref.save(os.path.join(OUT, name + ".ref.png"))


def check_with_pillow(name, rgba_rows, exact=True):
    im = Image.open(os.path.join(OUT, name))
    im.load()
    got = list(im.convert("RGBA").getdata())
    want = [p for row in rgba_rows for p in row]
    if exact and got != want:
        raise SystemExit(name + ": Pillow decodes other samples than were written")
    if len(got) != len(want):
        raise SystemExit(name + ": Pillow decodes another size")


def rgba_of(path):
    im = Image.open(path).convert("RGBA")
    w, h = im.size
    px = list(im.getdata())
    return [px[y * w:(y + 1) * w] for y in range(h)]


def scale16(v8):
    return v8 * 257  # scales back to v8 exactly, by rounding or by taking the high byte


def luma(p):
    return (p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) // 1000


def synthetic(name, colour, depth, source, interlace=False, palette_size=None,
              transparent=None):
    """Writes `source` (RGBA rows) as the given colour type; answers the RGBA rows it holds."""
    h, w = len(source), len(source[0])
    levels = (1 << depth) - 1
    palette, trns = None, None
    if colour in (GREY, GREY_ALPHA):
        def grey(p):
            return luma(p) * levels // 255 if depth < 8 else luma(p)
        samples = [[(grey(p),) + ((p[3],) if colour == GREY_ALPHA else ()) for p in row]
                   for row in source]
        def shown(s):
            g = s[0] * 255 // levels if depth < 8 else s[0]
            a = s[1] if colour == GREY_ALPHA else 255
            return (g, g, g, a)
        truth = [[shown(s) for s in row] for row in samples]
        if transparent is not None and colour == GREY:
            key = samples[transparent[1]][transparent[0]][0]
            trns = struct.pack(">H", scale16(key) if depth == 16 else key)
            truth = [[(t[0], t[1], t[2], 0) if s[0] == key else t for s, t in zip(srow, trow)]
                     for srow, trow in zip(samples, truth)]
        if depth == 16:
            samples = [[tuple(scale16(v) for v in s) for s in row] for row in samples]
    elif colour in (RGB, RGBA):
        samples = [[p[:3] + ((p[3],) if colour == RGBA else ()) for p in row] for row in source]
        truth = [[s if colour == RGBA else s + (255,) for s in row] for row in samples]
        if transparent is not None and colour == RGB:
            key = samples[transparent[1]][transparent[0]]
            trns = b"".join(struct.pack(">H", scale16(v) if depth == 16 else v) for v in key)
            truth = [[(t[0], t[1], t[2], 0) if s == key else t for s, t in zip(srow, trow)]
                     for srow, trow in zip(samples, truth)]
        if depth == 16:
            samples = [[tuple(scale16(v) for v in s) for s in row] for row in samples]
    else:  # palette: the first colours met, further ones mapped to the nearest of them
        palette, alphas, index = [], [], {}
        def nearest(p):
            return min(range(len(palette)), key=lambda i: sum(
                (a - b) ** 2 for a, b in zip(palette[i] + (alphas[i],), p)))
        samples = []
        for row in source:
            out = []
            for p in row:
                if p not in index:
                    if len(palette) < palette_size:
                        index[p] = len(palette)
                        palette.append(p[:3])
                        alphas.append(p[3])
                    else:
                        index[p] = nearest(p)
                out.append((index[p],))
            samples.append(out)
        truth = [[palette[s[0]] + (alphas[s[0]],) for s in row] for row in samples]
        if any(a != 255 for a in alphas):
            last = max(i for i, a in enumerate(alphas) if a != 255)
            trns = bytes(alphas[:last + 1])  # entries past it are opaque
    data = encode(w, h, colour, depth, samples, interlace, palette, trns)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    write_reference(name, truth)
    # Pillow gives 8-bit samples for 16-bit files by their high byte, and 1-, 2- and 4-bit
    # grey as 8-bit values: both agree with the truth here by construction.
    check_with_pillow(name, truth, exact=depth <= 8)
    return data


def pillow_file(name, image, rgba_truth, **options):
    image.save(os.path.join(OUT, name), **options)
    write_reference(name, rgba_truth)
    check_with_pillow(name, rgba_truth)


def main():
    os.makedirs(OUT, exist_ok=True)
    inputs = os.path.join(CORPUS, "inputs")

    # ImageMagick's own files, as the corpus has them.
    for src, name in [("rose.png", "im_rgb_rose_70x46.png"),
                      ("icon32_soft.png", "im_rgba_soft_32x32.png"),
                      ("wiz256.png", "im_rgba_wizard_256x256.png"),
                      ("gradient320x240.png", "im_rgb_gradient_320x240.png")]:
        shutil.copyfile(os.path.join(inputs, src), os.path.join(OUT, name))
        write_reference(name, rgba_of(os.path.join(inputs, src)))

    rose = rgba_of(os.path.join(inputs, "rose.png"))
    soft = rgba_of(os.path.join(inputs, "icon48_soft.png"))
    wiz = rgba_of(os.path.join(inputs, "wiz48_c16.png"))
    wide = [row * 5 for row in rgba_of(os.path.join(inputs, "rose37x23.png"))][:10]  # 185 x 10

    synthetic("syn_grey1_70x46.png", GREY, 1, rose)
    synthetic("syn_grey2_70x46.png", GREY, 2, rose)
    synthetic("syn_grey4_adam7_70x46.png", GREY, 4, rose, interlace=True)
    synthetic("syn_grey8_trns_70x46.png", GREY, 8, rose, transparent=(0, 0))
    synthetic("syn_grey16_adam7_70x46.png", GREY, 16, rose, interlace=True)
    synthetic("syn_greyalpha8_48x48.png", GREY_ALPHA, 8, soft)
    synthetic("syn_greyalpha16_adam7_48x48.png", GREY_ALPHA, 16, soft, interlace=True)
    synthetic("syn_rgb8_adam7_70x46.png", RGB, 8, rose, interlace=True)
    synthetic("syn_rgb16_trns_70x46.png", RGB, 16, rose, transparent=(3, 2))
    synthetic("syn_rgba8_adam7_48x48.png", RGBA, 8, soft, interlace=True)
    synthetic("syn_rgba16_48x48.png", RGBA, 16, soft)
    synthetic("syn_palette1_48x48.png", PALETTE, 1, wiz, palette_size=2)
    synthetic("syn_palette2_adam7_48x48.png", PALETTE, 2, wiz, palette_size=4)
    synthetic("syn_palette4_trns_48x48.png", PALETTE, 4, wiz, palette_size=16)
    synthetic("syn_palette8_trns_48x48.png", PALETTE, 8, soft, palette_size=256)
    synthetic("syn_rgb8_adam7_1x1.png", RGB, 8, [rose[5][5:6]], interlace=True)
    synthetic("syn_rgba8_adam7_3x3.png", RGBA, 8, [row[20:23] for row in soft[20:23]],
              interlace=True)
    synthetic("syn_rgb8_wide_925x10.png", RGB, 8, [row * 5 for row in wide])
    synthetic("syn_rgb8_adam7_tall_5x300.png", RGB, 8,
              [rose[y % 46][y % 60:y % 60 + 5] for y in range(300)], interlace=True)

    # Pillow's writer: its palette, 1-bit, grey+alpha and 16-bit grey files.
    im = Image.open(os.path.join(inputs, "wiz48_c16.png")).convert("RGBA")
    quantised = im.convert("RGB").quantize(colors=16)
    pillow_file("pil_P_48x48.png", quantised, rgba_of_image(quantised.convert("RGBA")))
    mono = Image.open(os.path.join(inputs, "rose.png")).convert("1")
    pillow_file("pil_1_70x46.png", mono, rgba_of_image(mono.convert("RGBA")))
    la = Image.open(os.path.join(inputs, "icon32_soft.png")).convert("LA")
    pillow_file("pil_LA_32x32.png", la, rgba_of_image(la.convert("RGBA")))
    grey = Image.open(os.path.join(inputs, "rose.png")).convert("L")
    i16 = Image.new("I;16", grey.size)
    i16.putdata([v * 257 for v in grey.getdata()])
    i16.save(os.path.join(OUT, "pil_I16_70x46.png"))
    write_reference("pil_I16_70x46.png", rgba_of_image(grey.convert("RGBA")))
    pillow_file("pil_RGB_70x46.png", Image.open(os.path.join(inputs, "rose.png")),
                rose, optimize=True)


def rgba_of_image(im):
    w, h = im.size
    px = list(im.getdata())
    return [px[y * w:(y + 1) * w] for y in range(h)]


if __name__ == "__main__":
    main()
