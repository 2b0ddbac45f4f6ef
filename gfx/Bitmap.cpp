/*
 * Keeps a picture as one block of 32-bit words and paints pixels, lines, rectangles and other
 * pictures into it, clipped to its sizes. A size passes fits() before memory is taken, and one
 * that cannot be held leaves an empty picture. Pen and brush colours are resolved when set, the
 * background only when pixels are filled with it. Drawing reports its area to touch(), which
 * widens one bounding rectangle until takeChanged() clears it. lineTo() starts from the position
 * the last moveTo() or lineTo() left.
 */
#include "gfx/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gfx {

namespace {

// The steps i of a major axis running from `start` by `step` per step that land in [0, size).
void clipSteps(std::int64_t start, int step, int size, std::int64_t& first, std::int64_t& last) {
    // Step i lands on start + i or start - i, and last is exclusive, so the range spans exactly
    // size steps. With size 10, start -3 going up gives 3 to 13; start 12 going down gives the
    // same, since 12 - 3 = 9 and 12 - 12 = 0.
    if (step > 0) {
        first = -start;
        last = size - start;
    } else {
        first = start - (size - 1);
        last = start + 1;
    }
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color background) : background_(background) {
    resize(width, height);
}

Bitmap::Bitmap(int width, int height, Color background, Unfilled) : background_(background) {
    if (!fits(width, height))
        return;
    try {
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return;
    }
#ifndef NDEBUG
    // Debug builds fill it with a pattern rather than leave it, so that tests comparing pictures
    // see any pixel a conversion failed to write.
    std::fill(pixels_.begin(), pixels_.end(), 0xA5A5A5A5u);
#endif
    // Sizes are set only once the memory is there, so a failed allocation leaves 0 x 0.
    width_ = width;
    height_ = height;
    touch(0, 0, width_, height_);
}

bool Bitmap::fits(int width, int height) {
    // The product is taken in 64 bits, where two int sizes cannot overflow.
    return width > 0 && height > 0 && std::int64_t{width} * height <= kMaxPixels;
}

void Bitmap::resize(int width, int height) {
    if (!fits(width, height))
        width = height = 0;
    if (width == width_ && height == height_)
        return;
    PixelVector<std::uint32_t> grown;
    try {
        grown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                     toPixel(resolve(background_)));
    } catch (const std::bad_alloc&) {
        pixels_ = {};
        width_ = height_ = 0;
        changed_.area = {};
        return;
    }
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    // row() still uses the old width_, so the copy must run before the sizes change. Going from 4
    // x 3 to 6 x 2 keeps 4 words in each of 2 rows; the rest stays background.
    for (int y = 0; y < keepH; ++y)
        std::memcpy(grown.data() + static_cast<std::size_t>(y) * width, row(y),
                    static_cast<std::size_t>(keepW) * sizeof(std::uint32_t));
    pixels_ = std::move(grown);
    width_ = width;
    height_ = height;
    changed_.area = {};
    touch(0, 0, width_, height_);
}

void Bitmap::fill(Color c) {
    // Resolving comes first because toPixel() drops the top byte: system colour 5, 0xFF000005,
    // would turn into the red 0x050000.
    std::fill(pixels_.begin(), pixels_.end(), toPixel(resolve(c)));
    touch(0, 0, width_, height_);
}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    return fromPixel(row(y)[x]);
}

void Bitmap::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = toPixel(resolve(c));
    touch(x, y, x + 1, y + 1);
}

void Bitmap::setPen(Color c, int width) {
    // The pen keeps the RGB value of this moment, so a later change to the system colour table
    // does not reach it.
    penColor_ = resolve(c);
    penWidth_ = width;
}

void Bitmap::setBrush(Color c) {
    brushColor_ = resolve(c);
}

void Bitmap::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Bitmap::lineTo(int x, int y) {
    const int x0 = penX_, y0 = penY_;
    // The position moves even when the picture is empty, so the next line still joins on.
    penX_ = x;
    penY_ = y;
    if (empty())
        return;

    const std::uint32_t word = toPixel(penColor_);
    const std::int64_t dx = static_cast<std::int64_t>(x) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y) - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    std::int64_t first = 0, last = 0;
    if (xMajor)
        clipSteps(x0, dx < 0 ? -1 : 1, width_, first, last);
    else
        clipSteps(y0, dy < 0 ? -1 : 1, height_, first, last);

    std::uint32_t* const pixels = pixels_.data();
    // The steps are clipped along the major axis only; the other one is checked per point.
    rasterLineRange(x0, y0, x, y, first, last, [&](int px, int py) {
        if (px < 0 || py < 0 || px >= width_ || py >= height_)
            return;
        pixels[static_cast<std::size_t>(py) * width_ + px] = word;
        touch(px, py, px + 1, py + 1);
    });
}

void Bitmap::rectangle(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right <= left || bottom <= top || empty())
        return;
    const std::uint32_t pen = toPixel(penColor_);
    const std::uint32_t brush = toPixel(brushColor_);
    const int x0 = std::max(left, 0), x1 = std::min(right, width_);  // x1 exclusive
    const int y0 = std::max(top, 0), y1 = std::min(bottom, height_);
    if (x0 >= x1 || y0 >= y1)
        return;
    touch(x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* r = pixels_.data() + static_cast<std::size_t>(y) * width_;
        // Edges are tested against the unclipped sides, so a side lying outside the picture is not
        // redrawn at its border.
        const bool edgeRow = y == top || y == bottom - 1;
        if (edgeRow) {
            std::fill(r + x0, r + x1, pen);
            continue;
        }
        std::fill(r + x0, r + x1, brush);
        if (left >= x0)
            r[left] = pen;
        // With right = width_ + 1 the outline column is width_, just outside, and x1 = width_
        // rejects it.
        if (right - 1 < x1)
            r[right - 1] = pen;
    }
}

void Bitmap::draw(const Bitmap& source, int x, int y) {
    // The part of the source that lands inside, in 64 bits so that negating or subtracting an int
    // position cannot overflow. A 10-wide source at x = -3 on a 5-wide picture gives columns 3 to
    // 7.
    const std::int64_t sx0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t sy0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t sx1 =
        std::min<std::int64_t>(source.width_, static_cast<std::int64_t>(width_) - x);
    const std::int64_t sy1 =
        std::min<std::int64_t>(source.height_, static_cast<std::int64_t>(height_) - y);
    if (sx0 >= sx1 || sy0 >= sy1)
        return;
    const std::size_t count = static_cast<std::size_t>(sx1 - sx0);
    // A picture may be drawn onto itself: memmove copes with overlap within a row, and moving
    // down runs bottom-up so that no row is overwritten before it has been read.
    const bool bottomUp = y > 0;
    touch(static_cast<int>(sx0 + x), static_cast<int>(sy0 + y), static_cast<int>(sx1 + x),
          static_cast<int>(sy1 + y));
    for (std::int64_t n = 0; n < sy1 - sy0; ++n) {
        const std::int64_t sy = bottomUp ? sy1 - 1 - n : sy0 + n;
        const std::uint32_t* from =
            source.pixels_.data() + static_cast<std::size_t>(sy) * source.width_ + sx0;
        std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(sy + y) * width_ + (sx0 + x);
        std::memmove(to, from, count * sizeof(std::uint32_t));
    }
}

bool operator==(const Bitmap& a, const Bitmap& b) {
    // Only sizes and whole pixel words count; background, pen, brush, position and changed area
    // may differ.
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
}

}  // namespace gfx
