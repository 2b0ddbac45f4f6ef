/*
 * Checks the 190 x 190 spectrum picture and the two mappings between it and a control of another
 * size. The expected picture is computed here from hue columns, saturation rows, a grey frame and
 * two small black marks, then compared pixel by pixel, with literal colours as a second check that
 * does not use those helpers. The picture tests share one bitmap, built once and only read. The
 * mapping tests need no bitmap: they compare fixed cases and then run the forward mapping over
 * whole controls to prove that the inverse agrees with it.
 */
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "colour/SpectrumImage.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace colour {
namespace {

// Hue bands come in groups of six over 19 columns (widths 3, 3, 3, 3, 3, 4).
int hueBandStart(int k) {
    // k runs from 0 to 59. Band 10 starts at 3 + 19 + 3 * 4 = 34. Band 59 starts at 189, the last
    // column, so it is only one column wide.
    return 3 + 19 * (k / 6) + 3 * (k % 6);
}

// The first row of each saturation band, worked out by hand.
constexpr int kSaturationBandStart[30] = {3,   9,   15,  21,  27,  34,  40,  46,  52,  59,
                                          65,  71,  77,  84,  90,  96,  102, 108, 115, 121,
                                          127, 133, 140, 146, 152, 158, 165, 171, 177, 183};

// At lightness 120 the two HLS levels add up to 240.
gfx::Color expectedBandColour(int k, int j) {
    const int hue = 4 * k;
    // Saturation falls by 8 a band, from 240 in the top band to 8 in the bottom one.
    const int s = 240 - 8 * j;
    // The added 1 rounds a half up. Band 7 has s = 184, so hi = 212 and lo = 28; with hue 120 that
    // becomes rgb(30, 225, 225).
    const int hi = (241 + s) / 2;
    const int lo = 240 - hi;
    auto level = [&](int h) {
        // The remainder of a negative number is negative in C++, so 240 is added before the second
        // remainder: -80 becomes 160. Hues below 80 need this for blue.
        h = ((h % 240) + 240) % 240;
        if (h >= 160)
            return lo;
        // The level falls from hi to lo between 120 and 160 and rises again between 0 and 40.
        // Adding 20 before dividing by 40 rounds to the nearest step.
        if (h >= 120)
            return lo + ((hi - lo) * (160 - h) + 20) / 40;
        if (h >= 40)
            return hi;
        return lo + ((hi - lo) * h + 20) / 40;
    };
    // Scales 0..240 to 0..255, rounding to nearest: 124 gives 132 and 116 gives 123.
    auto byte = [](int v) { return (v * 255 + 120) / 240; };
    return gfx::rgb(byte(level(hue + 80)), byte(level(hue)), byte(level(hue - 80)));
}

gfx::Color expectedPixel(int x, int y) {
    // The order of the tests decides the corners: (0, 2) is light frame although y is 2, and the
    // black marks must be found before the bands they lie on.
    if (x < 2 || y < 2)
        return gfx::rgb(212, 208, 200);
    if (x == 2 || y == 2)
        return gfx::rgb(128, 128, 128);
    if ((x == 189 && y >= 178 && y <= 182) || (y >= 186 && y <= 188 && x >= 181 && x <= 185))
        return gfx::kBlack;
    int k = 59;
    // The frame checks above leave x and y at 3 or more, and both band tables start at 3, so these
    // loops stop at index 0 at the latest.
    while (hueBandStart(k) > x)
        --k;
    int j = 29;
    while (kSaturationBandStart[j] > y)
        --j;
    return expectedBandColour(k, j);
}

class SpectrumImageTest : public ::testing::Test {
protected:
    // Built once for the suite because every test only reads it; a test that wrote to it would
    // affect the ones after it.
    static void SetUpTestSuite() { picture = new gfx::Bitmap(spectrumImage()); }
    static void TearDownTestSuite() {
        delete picture;
        picture = nullptr;
    }
    static gfx::Bitmap* picture;
};

gfx::Bitmap* SpectrumImageTest::picture = nullptr;

TEST_F(SpectrumImageTest, EveryPixelFollowsTheRule) {
    // The size is asserted first because the loops read pixels up to (189, 189).
    ASSERT_EQ(picture->width(), 190);
    ASSERT_EQ(picture->height(), 190);
    int mismatches = 0;
    for (int y = 0; y < 190; ++y) {
        for (int x = 0; x < 190; ++x) {
            // mismatches counts every wrong pixel, but only the first ten are printed, so a broken
            // rule does not flood the output.
            if (picture->pixel(x, y) != expectedPixel(x, y) && ++mismatches <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << picture->pixel(x, y)
                              << ", expected " << expectedPixel(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(SpectrumImageTest, KnownColours) {
    struct Case {
        int x, y;
        gfx::Color colour;
    };
    const Case cases[] = {
        {0, 0, 13160660},
        {1, 1, 13160660},
        {189, 0, 13160660},
        {0, 189, 13160660},
        {2, 5, gfx::rgb(128, 128, 128)},
        {5, 2, gfx::rgb(128, 128, 128)},
        {2, 2, gfx::rgb(128, 128, 128)},
        {3, 3, 255},
        {100, 50, gfx::rgb(30, 225, 225)},
        // Row 3, first column of hue bands 10, 20, 30, 40 and 50.
        {34, 3, gfx::rgb(255, 255, 0)},
        {66, 3, gfx::rgb(0, 255, 0)},
        {98, 3, gfx::rgb(0, 255, 255)},
        {129, 3, gfx::rgb(0, 0, 255)},
        {161, 3, gfx::rgb(255, 0, 255)},
        // Bottom band, hue 0: saturation 8 is almost grey.
        {3, 189, gfx::rgb(132, 123, 123)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture->pixel(c.x, c.y), c.colour) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(SpectrumImageTest, BottomBandIsNearGrey) {
    for (int y = 183; y < 190; ++y) {
        // Stops at column 180 because the black mark in rows 186 to 188 begins at column 181. The
        // limits 123 and 132 are the low and high levels at saturation 8.
        for (int x = 3; x < 181; ++x) {
            const gfx::Color c = picture->pixel(x, y);
            for (int channel : {gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c)}) {
                EXPECT_GE(channel, 123) << x << ", " << y;
                EXPECT_LE(channel, 132) << x << ", " << y;
            }
        }
    }
}

TEST_F(SpectrumImageTest, ExactlyTwentyBlackPixels) {
    std::set<std::pair<int, int>> black;
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < 190; ++x)
            if (picture->pixel(x, y) == 0)
                black.insert({x, y});
    std::set<std::pair<int, int>> expected;
    for (int y = 178; y <= 182; ++y)
        expected.insert({189, y});
    for (int x = 181; x <= 185; ++x)
        for (int y = 186; y <= 188; ++y)
            expected.insert({x, y});
    // A set drops duplicates, so 20 proves that the marks of 5 and 15 pixels do not overlap.
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_EQ(black, expected);
}

TEST(SpectrumPixelAt, MapsAControlPixelToThePicturePixelAtItsCorner) {
    struct Case {
        int cx, cy, w, h;
        PicturePoint expected;
    };
    // Fractions are dropped, and points beyond an edge are clamped to 0 or 189. A control with no
    // width or height gives {-1, -1}, which SpectrumReader treats as a press outside.
    const Case cases[] = {
        {0, 0, 180, 110, {0, 0}},
        // (179 * 190 / 180, 109 * 190 / 110) = (188.9, 188.3).
        {179, 109, 180, 110, {188, 188}},
        {1, 1, 180, 110, {1, 1}},
        // (2.1, 8.6)
        {2, 5, 180, 110, {2, 8}},
        {90, 55, 180, 110, {95, 95}},
        {-3, -1, 180, 110, {0, 0}},
        {180, 110, 180, 110, {189, 189}},
        {1000, 2000, 180, 110, {189, 189}},
        {7, 11, 190, 190, {7, 11}},
        {5, 5, 0, 110, {-1, -1}},
        {5, 5, 180, -1, {-1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spectrumPixelAt(c.cx, c.cy, c.w, c.h), c.expected)
            << c.cx << ", " << c.cy << " in " << c.w << " x " << c.h;
    }
}

// Every picture pixel is either shown at the answered control pixel, or shown nowhere.
void expectInverse(int w, int h) {
    // One flag for each picture pixel, stored row by row: pixel (x, y) is at y * 190 + x.
    std::vector<bool> shown(190 * 190, false);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            const PicturePoint p = spectrumPixelAt(cx, cy, w, h);
            shown[static_cast<std::size_t>(p.y * 190 + p.x)] = true;
        }
    for (int py = 0; py < 190; ++py) {
        for (int px = 0; px < 190; ++px) {
            const auto c = controlPointShowing(px, py, w, h);
            ASSERT_EQ(c.has_value(), shown[static_cast<std::size_t>(py * 190 + px)])
                << px << ", " << py << " in " << w << " x " << h;
            if (!c)
                continue;
            ASSERT_GE(c->x, 0);
            ASSERT_LT(c->x, w);
            ASSERT_GE(c->y, 0);
            ASSERT_LT(c->y, h);
            // Only the way back is checked, since a stretched control shows one picture pixel at
            // several points and any of them would do.
            ASSERT_EQ(spectrumPixelAt(c->x, c->y, w, h), (PicturePoint{px, py}));
        }
    }
}

TEST(ControlPointShowing, InvertsTheMappingForEveryShownPixel) {
    // The sizes cover squeezing both ways, one to one, and a control with doubled columns and
    // halved rows.
    expectInverse(180, 110);
    expectInverse(190, 190);
    expectInverse(380, 95);
}

TEST(ControlPointShowing, SqueezingSkipsSomeRowsAndColumns) {
    // 180 x 110 shows 180 of the 190 columns and 110 of the 190 rows.
    int shown = 0;
    for (int py = 0; py < 190; ++py)
        for (int px = 0; px < 190; ++px)
            shown += controlPointShowing(px, py, 180, 110).has_value();
    // When squeezed, neighbouring control pixels land at least one picture pixel apart, so no
    // pixel is shown twice and the count equals the control's area.
    EXPECT_EQ(shown, 180 * 110);
    EXPECT_EQ(controlPointShowing(0, 0, 180, 110), (PicturePoint{0, 0}));
    EXPECT_EQ(controlPointShowing(1, 1, 180, 110), (PicturePoint{1, 1}));
    EXPECT_EQ(controlPointShowing(5, 3, 180, 110), (PicturePoint{5, 2}));
    // Row 2 is skipped because control row 1 gives 1.7 and row 2 gives 3.5. Likewise column 18
    // falls between 17.9 and 19.
    EXPECT_FALSE(controlPointShowing(5, 2, 180, 110));
    EXPECT_FALSE(controlPointShowing(18, 0, 180, 110));
    EXPECT_FALSE(controlPointShowing(190, 0, 180, 110));
    EXPECT_FALSE(controlPointShowing(0, -1, 180, 110));
    EXPECT_FALSE(controlPointShowing(0, 0, 0, 110));
}

}  // namespace
}  // namespace colour
