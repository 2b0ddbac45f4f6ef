/*
 * Widens rows of pixels to 32-bit words, from packed three-byte pixels or through a table. On
 * little-endian machines both functions take several pixels per step, and a plain loop finishes
 * the row; elsewhere that loop does it all. Lengths are not checked, so both buffers must hold
 * width pixels.
 */
#include "gfx/ScreenRows.h"

#include <bit>
#include <cstring>

namespace gfx {

void screenRowFromBgr(const std::uint8_t* bgr, std::uint32_t* row, std::size_t width) {
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels from three words.
        for (; x + 4 <= width; x += 4, bgr += 12) {
            std::uint32_t a, b, c;
            std::memcpy(&a, bgr, 4);
            std::memcpy(&b, bgr + 4, 4);
            std::memcpy(&c, bgr + 8, 4);
            row[x] = a & 0xFFFFFFu;
            // Bytes 3, 4 and 5: the top of a and the low half of b.
            row[x + 1] = ((a >> 24) | (b << 8)) & 0xFFFFFFu;
            row[x + 2] = ((b >> 16) | (c << 16)) & 0xFFFFFFu;
            row[x + 3] = c >> 8;
        }
    }
    // With width 10, this handles the last two pixels.
    for (; x < width; ++x, bgr += 3)
        row[x] = bgr[0] | (bgr[1] << 8) | (static_cast<std::uint32_t>(bgr[2]) << 16);
}

void screenRowFromIndices(const std::uint8_t* indices, std::uint32_t* row, std::size_t width,
                          const std::array<std::uint32_t, 256>& words) {
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight indices a load.
        for (; x + 8 <= width; x += 8) {
            std::uint64_t i;
            std::memcpy(&i, indices + x, 8);
            for (int k = 0; k < 8; ++k)
                row[x + k] = words[(i >> (8 * k)) & 0xFF];
        }
    }
    for (; x < width; ++x)
        row[x] = words[indices[x]];
}

}  // namespace gfx
