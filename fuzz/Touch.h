#pragma once

#include <cstdint>

#include "gfx/Dib.h"

namespace fuzz {

constexpr std::int64_t kMaxPixels = 4 << 20;

// Reads a decoded picture the way the load path does; larger pictures are only sampled.
inline void touch(const gfx::Dib& dib) {
    const std::int64_t pixels = std::int64_t{dib.width()} * dib.height();
    if (pixels <= kMaxPixels) {
        const gfx::Bitmap bitmap = dib.toBitmap();
        if (bitmap.width() != dib.width() || bitmap.height() != dib.height())
            __builtin_trap();
        return;
    }
    for (int y : {0, dib.height() / 2, dib.height() - 1}) {
        for (int x : {0, dib.width() / 2, dib.width() - 1}) {
            if (dib.pixel(x, y) < 0)
                __builtin_trap();
        }
    }
}

}  // namespace fuzz
