#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/Window.h"
#include "gfx/Bitmap.h"
#include "gfx/Dib.h"

namespace fuzz {

// The editor's largest picture: what every load asks for at most.
constexpr formats::Window kEditorWindow{256, 220};

// A second, small window of odd size taken from the input, so that edges of every kind of
// block and byte get crossed.
inline formats::Window smallWindow(const std::uint8_t* data, std::size_t size) {
    const unsigned a = size > 0 ? data[size / 2] : 0;
    const unsigned b = size > 0 ? data[size - 1] : 0;
    return {1 + static_cast<int>((a * 7 + size) % 67), 1 + static_cast<int>((b * 5 + size) % 41)};
}

// Full decodes above this are skipped: they only cost time here (the load path never makes
// one), and their limits have unit tests.
constexpr std::int64_t kMaxFullPixels = 1 << 18;
constexpr std::uint64_t kMaxFullBytes = 4u << 20;

inline bool small(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxFullPixels && height <= kMaxFullPixels &&
           width * height <= kMaxFullPixels;
}

// A windowed read must hold no more than the window, and every pixel it holds must be the full
// decode's.
inline void checkWindow(const gfx::Dib& part, formats::Window window, const gfx::Dib* full) {
    if (part.width() > window.width || part.height() > window.height)
        __builtin_trap();
    const gfx::Bitmap got = part.toBitmap();
    if (!full)
        return;
    const gfx::Bitmap want = full->toBitmap();
    if (got.empty() != want.empty())
        __builtin_trap();
    if (got.width() != (want.width() < window.width ? want.width() : window.width) ||
        got.height() != (want.height() < window.height ? want.height() : window.height))
        __builtin_trap();
    for (int y = 0; y < got.height(); ++y)
        if (std::memcmp(got.row(y), want.row(y), sizeof(std::uint32_t) * got.width()) != 0)
            __builtin_trap();
}

}  // namespace fuzz
