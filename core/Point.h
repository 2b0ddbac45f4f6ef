#pragma once

#include <cstdint>

namespace core {

// A cell position as a point Value carries it: the column in the low 16 bits, the row in the
// high 16 bits, each half read back as a signed 16-bit number.
struct Point {
    int x = 0;
    int y = 0;
};

// row x 65536 + (column mod 65536), wrapping like the 32-bit Integer that carries it. The
// modulo is the mathematical one, so a negative column keeps its row intact.
constexpr std::int32_t packPoint(std::int32_t column, std::int32_t row) {
    const std::uint32_t high = static_cast<std::uint32_t>(row) << 16;
    const std::uint32_t low = static_cast<std::uint32_t>(column) & 0xFFFFu;
    return static_cast<std::int32_t>(high + low);
}

constexpr Point unpackPoint(std::int32_t packed) {
    const auto u = static_cast<std::uint32_t>(packed);
    return {static_cast<std::int16_t>(u & 0xFFFFu), static_cast<std::int16_t>(u >> 16)};
}

}  // namespace core
