/*
 * Pins down which pixels a one-pixel line paints, by comparing sets of pixels. Most tests draw
 * through lineOn on a fresh picture, which loses the drawing order; the rasterLine test records
 * that order through its callback. The tests of slanted lines share the directions from slopes(),
 * and the last ones send lines out of the picture, as far as the limits of int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "gfx/Bitmap.h"
#include "tests/gfx/Pixels.h"

namespace gfx {
namespace {

// A line holds its start but not its end, so direction matters: 0 to 3 paints columns 0, 1, 2,
// while 3 to 0 paints 3, 2, 1. With start and end equal there are no steps and no pixel.
TEST(Line, HorizontalLeavesOutTheEnd) {
    EXPECT_EQ(lineOn(8, 4, 0, 0, 3, 0), (PixelSet{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(lineOn(8, 4, 3, 1, 0, 1), (PixelSet{{3, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(lineOn(8, 4, 2, 2, 2, 2), PixelSet{});
}

TEST(Line, VerticalGridLineCoversEveryRow) {
    // 514 is the last column of a picture 515 wide. The lines end at row 440, one past the last
    // row, so leaving out the end costs no visible pixel.
    for (int p : {0, 16, 257, 514}) {
        PixelSet expected;
        for (int y = 0; y < 440; ++y)
            expected.insert({p, y});
        EXPECT_EQ(lineOn(515, 440, p, 0, p, 440), expected) << p;
    }
}

TEST(Line, LineToContinuesFromTheLastEnd) {
    Bitmap b(6, 6, kPaper);
    b.setPen(kInk);
    b.moveTo(0, 0);
    b.lineTo(3, 0);
    b.lineTo(3, 3);
    // The corner (3, 0) is left out by the first line and painted as the start of the second; (3,
    // 3) stays blank.
    EXPECT_EQ(painted(b), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

// Slanted lines, one of each shape, drawn from the middle of a picture into all eight
// octants by flipping signs and swapping axes.
std::vector<std::pair<int, int>> slopes() {
    const std::vector<std::pair<int, int>> shapes = {{1, 0}, {1, 1}, {2, 1},   {3, 1},
                                                     {4, 2}, {5, 2}, {7, 3},   {8, 5},
                                                     {9, 6}, {6, 6}, {37, 11}, {40, 39}};
    std::vector<std::pair<int, int>> all;
    for (auto [a, b] : shapes)
        for (int sx : {1, -1})
            for (int sy : {1, -1}) {
                // Flat and diagonal shapes yield some directions twice, as -0 is 0; the repeats
                // only draw the same line again.
                all.push_back({sx * a, sy * b});
                all.push_back({sx * b, sy * a});
            }
    return all;
}

constexpr int kSize = 101;
// The longest shape reaches 40 pixels, so lines from the middle stay within 10 to 90 and none is
// clipped.
constexpr int kMid = 50;

// For d = (5, 2) the ideal line is at 0.4 after one step: minor offset 0 passes, as |0 - 4| <= 5,
// and 1 fails, as |10 - 4| = 6.
TEST(Line, SlantedLinesFollowTheIdealLine) {
    for (auto [dx, dy] : slopes()) {
        const PixelSet s = lineOn(kSize, kSize, kMid, kMid, kMid + dx, kMid + dy);
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int major = xMajor ? dx : dy;
        const int minor = xMajor ? dy : dx;
        const int steps = std::abs(major);
        SCOPED_TRACE(testing::Message() << "d = (" << dx << ", " << dy << ")");

        EXPECT_EQ(s.size(), static_cast<std::size_t>(steps));
        EXPECT_TRUE(s.count({kMid, kMid}));
        EXPECT_FALSE(s.count({kMid + dx, kMid + dy}));

        // Exactly one pixel per major step, within half a pixel of the ideal line, and
        // neighbours differ by at most one in the minor direction (8-connected).
        std::map<int, int> minorAt;  // major step -> minor offset
        for (auto [x, y] : s) {
            const int a = (xMajor ? x : y) - kMid;
            const int b = (xMajor ? y : x) - kMid;
            const int i = major > 0 ? a : -a;
            ASSERT_GE(i, 0);
            ASSERT_LT(i, steps);
            // With as many pixels as steps and each step in range, no duplicates means no gaps, so
            // the lookups by operator[] below find real entries instead of inserting zeros.
            EXPECT_TRUE(minorAt.emplace(i, b).second) << "two pixels at step " << i;
            // |b - i * minor / |major|| <= 1/2, in integers.
            EXPECT_LE(std::abs(2 * b * steps - 2 * i * minor), steps) << "step " << i;
        }
        for (int i = 1; i < steps; ++i)
            EXPECT_LE(std::abs(minorAt[i] - minorAt[i - 1]), 1) << "step " << i;
    }
}

// Catches ties rounded to a fixed side. Step 1 of (2, 1) lies halfway between two rows and the
// ideal-line test accepts either, but here the chosen row must flip with the picture.
TEST(Line, MirroredLineIsTheMirrorImage) {
    auto mirrorX = [](const PixelSet& s) {
        PixelSet m;
        for (auto [x, y] : s)
            m.insert({kSize - 1 - x, y});
        return m;
    };
    auto mirrorY = [](const PixelSet& s) {
        PixelSet m;
        for (auto [x, y] : s)
            m.insert({x, kSize - 1 - y});
        return m;
    };
    // Start off-centre so that a mirrored line really lies elsewhere.
    const int x0 = 30, y0 = 44;
    for (auto [dx, dy] : slopes()) {
        SCOPED_TRACE(testing::Message() << "d = (" << dx << ", " << dy << ")");
        // Some of these lines leave the picture: dx = -40 ends at column -10, and its mirror at
        // 110. Both lose the matching pixels, so the comparison still holds.
        const int x1 = x0 + dx, y1 = y0 + dy;
        const int mx0 = kSize - 1 - x0, mx1 = kSize - 1 - x1;
        const int my0 = kSize - 1 - y0, my1 = kSize - 1 - y1;
        const PixelSet line = lineOn(kSize, kSize, x0, y0, x1, y1);
        EXPECT_EQ(lineOn(kSize, kSize, mx0, y0, mx1, y1), mirrorX(line));
        EXPECT_EQ(lineOn(kSize, kSize, x0, my0, x1, my1), mirrorY(line));
    }
}

TEST(Line, RasterLineRunsFromTheStartInDrawingOrder) {
    for (const Pixel& d : slopes()) {
        const int dx = d.first, dy = d.second;
        std::vector<Pixel> order;
        rasterLine(5, -7, 5 + dx, -7 + dy, [&](int x, int y) { order.push_back({x, y}); });
        const PixelSet drawn = lineOn(kSize, kSize, kMid, kMid, kMid + dx, kMid + dy);
        ASSERT_EQ(order.size(), drawn.size());
        EXPECT_EQ(order.front(), Pixel(5, -7));
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Pixel p = order[i];
            EXPECT_TRUE(drawn.count({p.first - 5 + kMid, p.second + 7 + kMid}));
            if (i > 0) {
                // Each next pixel is one step nearer the end: Chebyshev distance shrinks by 1.
                const auto distance = [&](Pixel q) {
                    // A distance that falls by 1 each time rules out repeats. Together with the
                    // equal sizes and the membership check, this makes the recorded pixels exactly
                    // the drawn ones.
                    return std::max(std::abs(5 + dx - q.first), std::abs(-7 + dy - q.second));
                };
                EXPECT_EQ(distance(order[i - 1]) - distance(p), 1);
            }
        }
    }
}

// The pixels of a clipped line are those the same line paints on a picture big enough to hold
// it, seen through the window of the small one.
TEST(Line, ClippedLinePaintsOnlyItsVisiblePixels) {
    // No segment goes beyond 30 pixels either side of the origin, so a margin of 40 keeps the
    // whole line on the big picture.
    constexpr int w = 12, h = 9, margin = 40;
    struct Segment {
        int x0, y0, x1, y1;
    };
    const std::vector<Segment> segments = {
        {-10, -3, 20, 7},  {20, 7, -10, -3},   {-5, 4, 30, 4},    {5, -20, 5, 30},
        {-8, 20, 20, -12}, {11, 8, 25, 30},    {-20, -1, 30, -1}, {-3, 12, 15, 12},
        {12, 0, 12, 9},    {-30, -30, -1, -1}, {0, 8, 11, -3},
    };
    for (const auto& s : segments) {
        SCOPED_TRACE(testing::Message()
                     << "(" << s.x0 << ", " << s.y0 << ") -> (" << s.x1 << ", " << s.y1 << ")");
        const PixelSet big = lineOn(w + 2 * margin, h + 2 * margin, s.x0 + margin, s.y0 + margin,
                                    s.x1 + margin, s.y1 + margin);
        PixelSet visible;
        for (auto [x, y] : big)
            if (x >= margin && x < margin + w && y >= margin && y < margin + h)
                visible.insert({x - margin, y - margin});
        // Clipping must keep the rounding of the full line; starting afresh where a slanted line
        // crosses the edge could shift its pixels.
        EXPECT_EQ(lineOn(w, h, s.x0, s.y0, s.x1, s.y1), visible);
    }
}

TEST(Line, ExtremeCoordinatesAreClipped) {
    PixelSet row2, diagonal;
    for (int i = 0; i < 10; ++i) {
        row2.insert({i, 2});
        diagonal.insert({i, i});
    }
    EXPECT_EQ(lineOn(10, 10, -1000000000, 2, 1000000000, 2), row2);
    // The length here is 2^32 - 1, more than an int can hold, so differences of coordinates need a
    // wider type.
    EXPECT_EQ(lineOn(10, 10, INT_MIN, 2, INT_MAX, 2), row2);
    EXPECT_EQ(lineOn(10, 10, INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX), diagonal);
    EXPECT_EQ(lineOn(10, 10, INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1), diagonal);
    PixelSet antiDiagonal;
    for (int i = 0; i < 10; ++i)
        antiDiagonal.insert({i, 9 - i});
    EXPECT_EQ(lineOn(10, 10, 9 - INT_MAX, INT_MAX, INT_MAX, 9 - INT_MAX), antiDiagonal);
    // Pixels of the picture have x + y >= 0, so this diagonal just misses the corner (0, 0).
    EXPECT_EQ(lineOn(10, 10, INT_MIN, INT_MAX, INT_MAX, INT_MIN), PixelSet{});  // x + y = -1
    EXPECT_EQ(lineOn(10, 10, INT_MAX, 3, INT_MAX - 5, 3), PixelSet{});
}

TEST(Line, NothingOnAnEmptyPicture) {
    Bitmap b;
    b.moveTo(0, 0);
    b.lineTo(5, 5);
    EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace gfx
