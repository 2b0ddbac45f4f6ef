#pragma once

// Bytes, bits and limits that the picture types and the file formats share.

#include <cstdint>

namespace gfx {

// The most pixels a picture may have, in memory or read from a file: 2^28, a 1 GiB 32-bit
// picture, far beyond anything the editor shows.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;

// Little-endian loads and stores, as every file format here stores its numbers.
inline std::uint16_t loadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t loadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void storeLe16(std::uint8_t* p, unsigned v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void storeLe32(std::uint8_t* p, std::uint32_t v) {
    storeLe16(p, v & 0xFFFF);
    storeLe16(p + 2, v >> 16);
}

// Indices of `bits` (1, 2, 4 or 8) bits packed into a row, the first pixel in the top bits.
inline unsigned packedIndex(const std::uint8_t* row, int x, int bits) {
    const unsigned bit = static_cast<unsigned>(x) * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}
// Adds an index to a row that was zero there.
inline void addPackedIndex(std::uint8_t* row, int x, int bits, unsigned value) {
    const unsigned bit = static_cast<unsigned>(x) * bits;
    row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (value << (8 - bits - bit % 8)));
}

}  // namespace gfx
