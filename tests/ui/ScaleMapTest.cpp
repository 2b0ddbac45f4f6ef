#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "ui/ScaleMap.h"

namespace {

int screenSize(int picture, double ratio) {
    return static_cast<int>(std::ceil(picture * ratio));
}

// Screen pixels given to each picture pixel.
std::map<int, int> widths(const std::vector<int>& map) {
    std::map<int, int> w;
    for (int s : map)
        ++w[s];
    return w;
}

// At whole ratios every picture pixel gets exactly `ratio` screen pixels, grid or not.
TEST(ScaleMap, WholeRatiosAreExact) {
    for (int ratio : {1, 2, 3}) {
        for (int step : {0, 2, 3, 16, 39, 515}) {
            const std::vector<int> map = ui::screenToPicture(515, 515 * ratio, ratio, step);
            ASSERT_EQ(map.size(), 515u * ratio);
            for (std::size_t d = 0; d < map.size(); ++d)
                ASSERT_EQ(map[d], static_cast<int>(d) / ratio)
                    << "ratio " << ratio << " step " << step << " at " << d;
        }
    }
}

// At fractional ratios every grid line of the canvas gets floor(ratio) screen pixels, the cells
// differ by at most one screen pixel, every picture pixel is shown, in order, and the screen
// is covered to its edge.
TEST(ScaleMap, GridLinesStayEvenAtFractionalRatios) {
    for (double ratio : {1.25, 1.5, 1.75, 2.25, 2.5, 3.0 - 1.0 / 3}) {
        for (const auto& [picture, step] : std::vector<std::pair<int, int>>{
                 {515, 16}, {515, 2}, {440, 13}, {440, 2}, {515, 15}, {440, 3}, {515, 257}}) {
            const int screen = screenSize(picture, ratio);
            const std::vector<int> map = ui::screenToPicture(picture, screen, ratio, step);
            ASSERT_EQ(static_cast<int>(map.size()), screen);
            const std::map<int, int> w = widths(map);
            ASSERT_EQ(static_cast<int>(w.size()), picture) << "every picture pixel shown";
            for (std::size_t d = 1; d < map.size(); ++d)
                ASSERT_LE(map[d - 1], map[d]);
            const int line = static_cast<int>(std::floor(ratio));
            int smallest = screen, largest = 0;
            for (int first = 0; first < picture; first += step) {
                // A line on the picture's last pixel also takes the screen pixel that the
                // picture's end only partly covers.
                const bool extra = first == picture - 1 && screen > std::floor(picture * ratio);
                EXPECT_TRUE(w.at(first) == line || (extra && w.at(first) == line + 1))
                    << "ratio " << ratio << " step " << step << " line at " << first << ": "
                    << w.at(first);
                if (first + step <= picture) {
                    int cell = 0;
                    for (int s = first; s < first + step; ++s)
                        cell += w.at(s);
                    smallest = std::min(smallest, cell);
                    largest = std::max(largest, cell);
                }
            }
            EXPECT_LE(largest - smallest, 1) << "ratio " << ratio << " step " << step;
        }
    }
}

// Without a grid each screen pixel shows the picture pixel it falls in.
TEST(ScaleMap, NoGridShowsThePixelUnderEachScreenPixel) {
    const std::vector<int> map = ui::screenToPicture(10, 15, 1.5, 0);
    EXPECT_EQ(map, (std::vector<int>{0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9}));
    EXPECT_TRUE(ui::screenToPicture(0, 15, 1.5, 16).empty());
}

}  // namespace
