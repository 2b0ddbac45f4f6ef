#pragma once

#include <cstdint>
#include <cstdlib>

namespace gfx {

// Bresenham along the major axis. Ties (the ideal minor coordinate exactly halfway) round toward
// the start, measured as a distance from it, so a line and its mirror image in either axis cover
// mirrored pixels. Only the major-axis steps in [first, last) are visited, which lets callers
// clip long lines without walking them.
template <typename Plot>
void rasterLineRange(int x0, int y0, int x1, int y1, std::int64_t first, std::int64_t last,
                     Plot&& plot) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    if (first < 0)
        first = 0;
    if (last > major)
        last = major;
    if (first >= last)
        return;

    // offset(i) = ceil((2 i minor - major) / (2 major)), the minor offset rounded half down.
    // With i minor = q major + r that is q, plus 1 when 2 r > major. i minor itself can reach
    // (2^32 - 1)^2, which only fits unsigned; doubling it would overflow.
    const std::uint64_t product =
        static_cast<std::uint64_t>(first) * static_cast<std::uint64_t>(minor);
    const auto q = static_cast<std::int64_t>(product / static_cast<std::uint64_t>(major));
    const auto r = static_cast<std::int64_t>(product % static_cast<std::uint64_t>(major));
    const bool up = 2 * r > major;
    std::int64_t offset = q + (up ? 1 : 0);
    std::int64_t error = 2 * r - major - (up ? 2 * major : 0);  // in (-2 major, 0]
    for (std::int64_t i = first; i < last; ++i) {
        const std::int64_t a = (xMajor ? x0 : y0) + i * majorStep;
        const std::int64_t b = (xMajor ? y0 : x0) + offset * minorStep;
        if (xMajor)
            plot(static_cast<int>(a), static_cast<int>(b));
        else
            plot(static_cast<int>(b), static_cast<int>(a));
        error += 2 * minor;
        if (error > 0) {
            ++offset;
            error -= 2 * major;
        }
    }
}

template <typename Plot>
void rasterLine(int x0, int y0, int x1, int y1, Plot&& plot) {
    rasterLineRange(x0, y0, x1, y1, 0, INT64_MAX, plot);
}

}  // namespace gfx
