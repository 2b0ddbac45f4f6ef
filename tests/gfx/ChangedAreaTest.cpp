/*
 * Checks the record a Bitmap keeps of where it was written to, held as a single rectangle whose
 * right and bottom are exclusive. takeChanged() returns that area and starts a new one, while
 * changed() only looks at it. The first test fixes the exact area for each kind of operation. The
 * second draws at random and asks only that the area covers every pixel that differs, since
 * drawing a pixel in the colour it already had may enlarge the area without changing the picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Bitmap.h"

namespace gfx {
namespace {

using Area = Bitmap::Area;

// Each drawing operation on a 20 x 10 picture whose changes were just taken, and the area it
// reports: exactly the pixels it may have written, clipped to the picture.
TEST(ChangedArea, EachOperationReportsWhatItWrote) {
    struct Case {
        std::string what;
        std::function<void(Bitmap&)> draw;
        Area expected;
    };
    // Drawn at (17, -1) below, its 5 x 4 pixels span columns 17 to 21 and rows -1 to 2, of which
    // {17, 0, 20, 3} lies in the picture.
    const Bitmap other(5, 4, kBlack);
    // Areas are given as left, top, right, bottom. row(6) reports its full width although one
    // pixel is written, because the caller writes through what it returns.
    const std::vector<Case> cases = {
        {"pixel", [](Bitmap& b) { b.setPixel(3, 4, kBlack); }, {3, 4, 4, 5}},
        {"pixel outside", [](Bitmap& b) { b.setPixel(20, 4, kBlack); }, {}},
        {"cell square", [](Bitmap& b) { b.rectangle(2, 3, 6, 8); }, {2, 3, 6, 8}},
        {"square clipped", [](Bitmap& b) { b.rectangle(-3, 7, 4, 30); }, {0, 7, 4, 10}},
        {"square outside", [](Bitmap& b) { b.rectangle(30, 0, 40, 5); }, {}},
        {"line, end excluded",
         [](Bitmap& b) {
             b.moveTo(1, 1);
             b.lineTo(6, 1);
         },
         {1, 1, 6, 2}},
        {"line upwards, end excluded",
         [](Bitmap& b) {
             // Row 2 is the excluded end, so rows 3 to 8 are drawn and the area's bottom is 9.
             b.moveTo(4, 8);
             b.lineTo(4, 2);
         },
         {4, 3, 5, 9}},
        {"line clipped",
         [](Bitmap& b) {
             b.moveTo(0, 5);
             b.lineTo(25, 5);
         },
         {0, 5, 20, 6}},
        {"copy clipped", [&other](Bitmap& b) { b.draw(other, 17, -1); }, {17, 0, 20, 3}},
        {"fill", [](Bitmap& b) { b.fill(kBlack); }, {0, 0, 20, 10}},
        {"row handed out", [](Bitmap& b) { b.row(6)[2] = 0; }, {0, 6, 20, 7}},
        {"resize", [](Bitmap& b) { b.resize(8, 12); }, {0, 0, 8, 12}},
        {"assigned a copy",
         [](Bitmap& b) {
             Bitmap other(20, 10, kBlack);
             // Empties the source's own record, so the full area expected afterwards can only come
             // from the assignment.
             other.takeChanged();
             b = other;
         },
         {0, 0, 20, 10}},
        {"assigned a smaller picture",
         [](Bitmap& b) {
             Bitmap other(4, 3, kBlack);
             other.takeChanged();
             b = std::move(other);
         },
         {0, 0, 4, 3}},
    };
    for (const Case& c : cases) {
        Bitmap b(20, 10);
        EXPECT_EQ(b.takeChanged(), (Area{0, 0, 20, 10})) << "a new picture is changed all over";
        c.draw(b);
        EXPECT_EQ(b.changed(), c.expected) << c.what;
        // The order matters: takeChanged() must run first for changed() to be empty after it.
        EXPECT_TRUE(b.takeChanged() == c.expected && b.changed().empty()) << c.what;
    }
    Bitmap original(6, 5);
    original.takeChanged();
    const Bitmap copy = original;
    EXPECT_EQ(copy.changed(), (Area{0, 0, 6, 5})) << "a copy is new to whoever shows it";
}

// Random drawing between takes: every pixel that differs from the picture as it was at the last
// take lies inside the area reported.
TEST(ChangedArea, CoversEveryChangedPixelOverRandomDrawing) {
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(7);
    auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Bitmap b(37, 23);
    const Bitmap stamp(6, 5, rgb(9, 9, 9));
    for (int round = 0; round < 300; ++round) {
        b.takeChanged();
        // Copied right after the take, so that the pixels compared and the area reported start
        // from the same moment.
        const Bitmap before = b;
        const int operations = pick(1, 4);
        for (int i = 0; i < operations; ++i) {
            // Blue follows the round number, so a colour drawn now differs from one picked here in
            // the round before, even where red and green match.
            const Color c = rgb(pick(0, 255), pick(0, 255), round & 0xFF);
            switch (pick(0, 3)) {
                case 0:
                    b.setPixel(pick(-3, 40), pick(-3, 26), c);
                    break;
                case 1:
                    b.setPen(c, pick(1, 3));
                    b.setBrush(rgb(1, pick(0, 255), 2));
                    // The corners are picked independently, so right may be less than left and
                    // bottom less than top.
                    b.rectangle(pick(-10, 45), pick(-10, 30), pick(-10, 45), pick(-10, 30));
                    break;
                case 2:
                    // A pen wider than 1 paints beside the line's path, which an area taken from
                    // the end points alone would miss.
                    b.setPen(c, pick(1, 4));
                    b.moveTo(pick(-20, 60), pick(-20, 40));
                    b.lineTo(pick(-20, 60), pick(-20, 40));
                    break;
                default:
                    b.draw(stamp, pick(-8, 40), pick(-8, 26));
            }
        }
        const Area a = b.changed();
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                if (b.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(x >= a.left && x < a.right && y >= a.top && y < a.bottom)
                        << "round " << round << ": pixel (" << x << ", " << y << ")";
                }
            }
        }
        // Without this bound, an area reaching past the picture's edges would pass the check
        // above.
        ASSERT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= b.width() && a.bottom <= b.height());
    }
}

}  // namespace
}  // namespace gfx
