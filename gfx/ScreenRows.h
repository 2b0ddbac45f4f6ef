#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gfx {

// Rows of stored pixels turned into screen words (0x00RRGGBB): for Dib::toBitmap and for the
// readers that write the screen picture as they read.

// Blue, green, red bytes, three a pixel.
void screenRowFromBgr(const std::uint8_t* bgr, std::uint32_t* row, std::size_t width);

// Colour indices, one a byte, through the screen words of their table.
void screenRowFromIndices(const std::uint8_t* indices, std::uint32_t* row, std::size_t width,
                          const std::array<std::uint32_t, 256>& words);

}  // namespace gfx
