#pragma once

#include <set>
#include <utility>

#include "gfx/Bitmap.h"

namespace gfx {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

constexpr Color kPaper = rgb(255, 255, 255);
constexpr Color kInk = rgb(200, 10, 30);

// The pixels of `b` that are not `background`.
inline PixelSet painted(const Bitmap& b, Color background = kPaper) {
    PixelSet s;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != background)
                s.insert({x, y});
    return s;
}

// What a 1-pixel ink line from (x0, y0) to (x1, y1) paints on a blank w x h picture.
inline PixelSet lineOn(int w, int h, int x0, int y0, int x1, int y1) {
    Bitmap b(w, h, kPaper);
    b.setPen(kInk);
    b.moveTo(x0, y0);
    b.lineTo(x1, y1);
    return painted(b);
}

}  // namespace gfx
