#include "ui/ScaleMap.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::vector<int> screenToPicture(int pictureSize, int screenSize, double ratio, int step) {
    std::vector<int> map(static_cast<std::size_t>(std::max(screenSize, 0)));
    if (pictureSize <= 0 || ratio <= 0)
        return {};
    auto clampSource = [pictureSize](long long s) {
        return static_cast<int>(std::clamp<long long>(s, 0, pictureSize - 1));
    };
    if (step < 2 || ratio < 1) {
        for (std::size_t d = 0; d < map.size(); ++d)
            map[d] = clampSource(static_cast<long long>(std::floor(d / ratio)));
        return map;
    }
    const int line = std::max(1, static_cast<int>(std::floor(ratio)));
    auto screenStart = [ratio](long long source) {
        return static_cast<long long>(std::llround(static_cast<double>(source) * ratio));
    };
    std::size_t d = 0;
    for (long long cell = 0; d < map.size() && cell * step < pictureSize; ++cell) {
        const long long first = cell * step;
        const long long end = first + step;  // the next cell's line
        const long long from = screenStart(first);
        // The last cell reaches to the screen's edge; inside the picture it ends where the
        // next one begins.
        const long long to =
            first + step >= pictureSize ? static_cast<long long>(map.size()) : screenStart(end);
        const long long inside = to - from - line;  // screen pixels for the cell's inside
        // Picture pixels inside the cell: fewer in a last cell that the picture's edge cuts.
        const long long insidePixels = std::min<long long>(end, pictureSize) - first - 1;
        for (long long k = 0; d < map.size() && from + k < to; ++k, ++d) {
            if (k < line || inside <= 0 || insidePixels <= 0) {
                map[d] = clampSource(first);
                continue;
            }
            // The inside pixels spread over the remaining screen pixels.
            const long long i = k - line;
            map[d] = clampSource(first + 1 + i * insidePixels / inside);
        }
    }
    // A screen pixel the picture's end only partly covers shows the last picture pixel.
    for (; d < map.size(); ++d)
        map[d] = pictureSize - 1;
    return map;
}

}  // namespace ui
