/*
 * Draws into small pictures and compares the result pixel by pixel with rows, sets or formulas
 * worked out beforehand, then checks the colour conversions and the system colour table that
 * drawing relies on. Most pictures start out in kPaper, are drawn on in other colours, and are
 * read back through pixel() or painted(), so a stray write shows as clearly as a missing one.
 * Several tests go on using the same picture after shrinking, emptying or refilling it, so the
 * order of their steps matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "tests/gfx/Pixels.h"

namespace gfx {
namespace {

// Pen, brush and paper must stay three different colours: rectangleOn tells outline, fill and
// untouched pixels apart by colour alone.
constexpr Color kPen = rgb(1, 2, 3);
constexpr Color kBrush = rgb(40, 50, 60);

// What rectangle(l, t, r, b) leaves on a blank w x h picture, as one letter per pixel:
// '.' untouched, 'o' outline, '#' fill.
std::vector<std::string> rectangleOn(int w, int h, int l, int t, int r, int b) {
    Bitmap bmp(w, h, kPaper);
    bmp.setPen(kPen);
    bmp.setBrush(kBrush);
    bmp.rectangle(l, t, r, b);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const Color c = bmp.pixel(x, y);
            // A colour that is none of the three becomes '?', which no expected row contains, so a
            // wrong colour fails the comparison instead of passing for blank.
            row += c == kPaper ? '.' : c == kPen ? 'o' : c == kBrush ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Rectangle, CellSquareOnTheCanvas) {
    Bitmap canvas(515, 440, kPaper);
    canvas.setPen(kPen);
    canvas.setBrush(kBrush);
    canvas.rectangle(96, 39, 113, 53);
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 515; ++x) {
            // Right and bottom are exclusive: 96 to 113 covers columns 96 to 112 and 39 to 53
            // covers rows 39 to 52, a square of 17 x 14 pixels with its outline inside those
            // bounds.
            const bool inside = x >= 96 && x <= 112 && y >= 39 && y <= 52;
            const bool outline = inside && (x == 96 || x == 112 || y == 39 || y == 52);
            const Color expected = !inside ? kPaper : outline ? kPen : kBrush;
            ASSERT_EQ(canvas.pixel(x, y), expected) << x << ", " << y;
        }
}

// One call of rectangle() and the 6 x 5 picture it must leave, one string per row from the top.
struct RectangleCase {
    const char* name;
    int l, t, r, b;
    std::vector<std::string> expected;
};

TEST(Rectangle, SmallAndClipped) {
    // Clipping must not move the outline to the picture's edge. "over top left" spans columns -3
    // to 2 and rows -2 to 2, so only its right edge (column 2) and bottom edge (row 2) show. "over
    // every edge" has all four edges outside and leaves pure fill, while "just over" ends at 6, 5
    // and so still shows column 5 and row 4.
    const std::vector<RectangleCase> cases = {
        {"inside", 1, 1, 5, 4, {"......", ".oooo.", ".o##o.", ".oooo.", "......"}},
        {"one wide", 2, 1, 3, 4, {"......", "..o...", "..o...", "..o...", "......"}},
        {"two wide", 2, 1, 4, 4, {"......", "..oo..", "..oo..", "..oo..", "......"}},
        {"one high", 1, 2, 5, 3, {"......", "......", ".oooo.", "......", "......"}},
        {"empty", 2, 2, 2, 4, {"......", "......", "......", "......", "......"}},
        {"over top left", -3, -2, 3, 3, {"##o...", "##o...", "ooo...", "......", "......"}},
        {"over bottom right", 3, 2, 9, 8, {"......", "......", "...ooo", "...o##", "...o##"}},
        {"over every edge", -1, -1, 7, 6, {"######", "######", "######", "######", "######"}},
        {"just over", -1, -1, 6, 5, {"#####o", "#####o", "#####o", "#####o", "oooooo"}},
        {"left of it", -9, 0, 0, 5, {"......", "......", "......", "......", "......"}},
        {"below it", 0, 5, 6, 9, {"......", "......", "......", "......", "......"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rectangleOn(6, 5, c.l, c.t, c.r, c.b), c.expected) << c.name;
}

TEST(Rectangle, ExtremeCoordinates) {
    // The width from INT_MIN to INT_MAX does not fit in an int, so code that computes right minus
    // left would overflow here. All edges lie outside, which leaves only fill.
    const std::vector<std::string> full(3, "###");
    EXPECT_EQ(rectangleOn(3, 3, INT_MIN, INT_MIN, INT_MAX, INT_MAX), full);
    const std::vector<std::string> none(3, "...");
    EXPECT_EQ(rectangleOn(3, 3, INT_MAX - 1, 0, INT_MAX, 3), none);
}

TEST(Bitmap, PixelsOutsideAreIgnored) {
    Bitmap b(4, 3, kPaper);
    // One position just past each edge of the 4 x 3 picture, and one at the ends of the int range.
    for (auto [x, y] : std::vector<Pixel>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT_MIN, INT_MAX}}) {
        b.setPixel(x, y, kInk);
        // pixel() answers -1 outside the picture. No rgb() colour equals it, as those keep their
        // top byte zero.
        EXPECT_EQ(b.pixel(x, y), -1) << x << ", " << y;
    }
    EXPECT_EQ(painted(b), PixelSet{});
    // The last valid position, next to the refused {4, 0} and {0, 3}, pins the bounds from the
    // inside.
    b.setPixel(3, 2, kInk);
    EXPECT_EQ(b.pixel(3, 2), kInk);
    EXPECT_EQ(painted(b), (PixelSet{{3, 2}}));
    EXPECT_EQ(Bitmap().pixel(0, 0), -1);
}

TEST(Bitmap, PixelWordsAreRedGreenBlueFromTheHighByte) {
    Bitmap b(2, 1, kPaper);
    b.setPixel(1, 0, rgb(0x12, 0x34, 0x56));
    // A stored word has red in the high byte of its 24 bits, whereas a Color has it in the low
    // byte: the same rgb(0x12, 0x34, 0x56) is 0x00563412 as a Color. Code that writes through
    // row() or bits() must convert.
    EXPECT_EQ(b.row(0)[1], 0x00123456u);
    EXPECT_EQ(b.bits()[0], 0x00FFFFFFu);
}

TEST(Bitmap, ResizeKeepsTheTopLeft) {
    Bitmap b(3, 2, kPaper);
    b.setPixel(0, 0, kInk);
    b.setPixel(2, 1, kPen);
    // Set after the picture was made in kPaper, so the old pixels keep kPaper and only the area
    // gained by growing takes kBrush.
    b.setBackground(kBrush);
    b.resize(5, 4);
    ASSERT_EQ(b.width(), 5);
    ASSERT_EQ(b.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            Color expected = x < 3 && y < 2 ? kPaper : kBrush;
            if (x == 0 && y == 0)
                expected = kInk;
            if (x == 2 && y == 1)
                expected = kPen;
            EXPECT_EQ(b.pixel(x, y), expected) << x << ", " << y;
        }

    // Shrinking and growing again must not bring old pixels back: (1, 0) held kPaper before this.
    b.resize(1, 1);
    EXPECT_EQ(b.pixel(0, 0), kInk);
    EXPECT_EQ(b.pixel(1, 0), -1);
    b.resize(2, 1);
    EXPECT_EQ(b.pixel(1, 0), kBrush);  // the shrunk-away pixels are gone

    // One zero or negative side is enough to make the whole picture empty, whatever the other side
    // is.
    b.resize(0, 7);
    EXPECT_TRUE(b.empty());
    b.resize(2, -1);
    EXPECT_TRUE(b.empty());
}

TEST(Bitmap, LargePicturesGrowCopyAndCompareLikeSmallOnes) {
    // Pictures of several MiB take their memory another way than small ones; growing from a
    // small size to a large one and back moves the pixels across both kinds.
    Bitmap b(2, 2, kPaper);
    b.setPixel(1, 1, kInk);
    b.setBackground(kBrush);
    // About three million pixels, 12 MiB at four bytes each.
    b.resize(2048, 1536);
    ASSERT_EQ(b.width(), 2048);
    EXPECT_EQ(b.pixel(1, 1), kInk);
    EXPECT_EQ(b.pixel(2047, 1535), kBrush);
    b.setPixel(2000, 1500, kPen);
    // Taken before b shrinks; the last check reads the copy's far corner to show that it has
    // pixels of its own.
    const Bitmap copy = b;
    EXPECT_EQ(copy, b);
    EXPECT_EQ(copy.pixel(2000, 1500), kPen);
    b.resize(3, 3);
    EXPECT_EQ(b.pixel(1, 1), kInk);
    EXPECT_EQ(b.pixel(2, 2), kBrush);
    EXPECT_EQ(copy.pixel(2047, 1535), kBrush);
}

// A size nobody can hold gives an empty picture rather than an exception or a wrapped product.
TEST(Bitmap, SizesThatCannotBeHeldGiveAnEmptyPicture) {
    // The largest picture allowed has 2^28 pixels, counted as width times height, so the last two
    // rows exceed it by one along either side.
    const std::vector<std::pair<int, int>> sizes = {
        {INT_MAX, INT_MAX},  // the product does not fit in 32 bits
        {65536, 65536},      // 2^32: wraps to 0 in 32 bits
        {1 << 15, 1 << 14},  // 2^29, over the limit
        {(1 << 28) + 1, 1},  // one pixel over
        {1, (1 << 28) + 1},
    };
    for (const auto& [w, h] : sizes) {
        Bitmap fresh(w, h);
        EXPECT_TRUE(fresh.empty()) << w << " x " << h;
        EXPECT_EQ(fresh.width(), 0);
        EXPECT_EQ(fresh.height(), 0);

        // A resize that cannot be done gives up the old pixels too, rather than leaving the
        // picture at its former size.
        Bitmap held(2, 2, kPaper);
        held.resize(w, h);
        EXPECT_TRUE(held.empty()) << w << " x " << h;
        EXPECT_EQ(held.pixel(0, 0), -1);
        held.setPixel(0, 0, kInk);  // nothing to write into, nothing written
        // The colour given to the constructor stays the background through the failed resize, so
        // the picture can grow again and comes out in kPaper.
        held.resize(3, 1);
        EXPECT_EQ(held.pixel(2, 0), kPaper);
    }
}

TEST(Bitmap, FillAndClear) {
    Bitmap b(3, 3, kPaper);
    b.fill(kInk);
    // With kInk passed as the blank colour, an empty set means that all nine pixels took the fill.
    EXPECT_EQ(painted(b, kInk), PixelSet{});
    // clear() goes back to the background from the constructor, not to the last fill.
    b.clear();
    EXPECT_EQ(painted(b), PixelSet{});
}

// A 3 x 2 source with a different colour in every pixel.
Bitmap sourcePicture() {
    // DrawIsClippedAtEveryEdge repeats the colour formula below to find its expected pixels, so
    // the two must change together.
    Bitmap s(3, 2, kPaper);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            s.setPixel(x, y, rgb(10 + x, 20 + y, 30));
    return s;
}

TEST(Bitmap, DrawIsClippedAtEveryEdge) {
    const Bitmap source = sourcePicture();
    const std::vector<Pixel> places = {
        {0, 0}, {1, 1},  {2, 2},  {3, 3},  {-1, 0}, {0, -1},   {-2, -1},           {4, 0},
        {0, 3}, {3, -1}, {-3, 0}, {0, -2}, {5, 4},  {-100, 1}, {INT_MIN, INT_MAX}, {INT_MAX, 0}};
    for (auto [px, py] : places) {
        Bitmap target(5, 4, kPaper);
        target.draw(source, px, py);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Worked in long long because 4 - INT_MIN overflows an int. With the source placed
                // at (-2, -1), only target pixel (0, 0) is covered, and it takes source pixel (2,
                // 1), rgb(12, 21, 30).
                const long long sx = static_cast<long long>(x) - px;
                const long long sy = static_cast<long long>(y) - py;
                const bool covered = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                const Color expected =
                    covered ? rgb(10 + static_cast<int>(sx), 20 + static_cast<int>(sy), 30)
                            : kPaper;
                EXPECT_EQ(target.pixel(x, y), expected)
                    << "at " << px << ", " << py << ": pixel " << x << ", " << y;
            }
    }
}

TEST(Bitmap, DrawOntoItselfCopiesTheOriginal) {
    // Source and target overlap in each of these shifts, so a copy running in one fixed direction
    // would read pixels it had already overwritten in some of them.
    for (auto [dx, dy] : std::vector<Pixel>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}}) {
        Bitmap b(4, 4, kPaper);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                b.setPixel(x, y, rgb(x, y, 7));
        const Bitmap original = b;
        b.draw(b, dx, dy);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The -1 for a position outside marks the strip the shifted copy does not reach,
                // which keeps its old pixels. For shift (1, 0), column 0 is unchanged and column 1
                // takes the original column 0.
                const Color expected = original.pixel(x - dx, y - dy) == -1
                                           ? original.pixel(x, y)
                                           : original.pixel(x - dx, y - dy);
                EXPECT_EQ(b.pixel(x, y), expected)
                    << "shift " << dx << ", " << dy << ": pixel " << x << ", " << y;
            }
    }
}

TEST(Bitmap, DrawingAnEmptyPictureChangesNothing) {
    Bitmap target(2, 2, kPaper);
    target.draw(Bitmap(), 0, 0);
    EXPECT_EQ(painted(target), PixelSet{});
    // The other way round, drawing does not enlarge an empty target to fit its source.
    Bitmap empty;
    empty.draw(sourcePicture(), 0, 0);
    EXPECT_TRUE(empty.empty());
}

// The colour table outlives each test's own pictures, so values set here would leak into later
// tests without the reset. A test that calls setSysColorValue belongs in this fixture.
class SystemColours : public ::testing::Test {
protected:
    void TearDown() override { resetSysColors(); }
};

TEST_F(SystemColours, ResolvedWhenUsed) {
    setSysColorValue(static_cast<int>(SysColor::Window), rgb(9, 8, 7));
    setSysColorValue(static_cast<int>(SysColor::InfoText), rgb(1, 1, 200));
    setSysColorValue(static_cast<int>(SysColor::ButtonFace), rgb(77, 66, 55));

    Bitmap b(6, 4, kPaper);
    b.setPixel(0, 0, systemColor(SysColor::Window));
    b.setPen(systemColor(SysColor::InfoText));
    b.setBrush(systemColor(SysColor::ButtonFace));
    EXPECT_EQ(b.penColor(), rgb(1, 1, 200));
    EXPECT_EQ(b.brushColor(), rgb(77, 66, 55));

    // Changing the table later affects neither stored pixels nor the pen and brush made.
    setSysColorValue(static_cast<int>(SysColor::Window), rgb(0, 0, 0));
    setSysColorValue(static_cast<int>(SysColor::InfoText), rgb(0, 0, 0));
    setSysColorValue(static_cast<int>(SysColor::ButtonFace), rgb(0, 0, 0));
    b.moveTo(0, 3);
    b.lineTo(6, 3);
    // Covers columns 2 to 4 and rows 0 to 2, so (2, 0) is outline and (3, 1) is the only filled
    // pixel. Neither this nor the line on row 3 touches (0, 0).
    b.rectangle(2, 0, 5, 3);

    EXPECT_EQ(b.pixel(0, 0), rgb(9, 8, 7));
    EXPECT_EQ(b.pixel(5, 3), rgb(1, 1, 200));
    EXPECT_EQ(b.pixel(2, 0), rgb(1, 1, 200));
    EXPECT_EQ(b.pixel(3, 1), rgb(77, 66, 55));
}

TEST_F(SystemColours, TableAndDefaults) {
    // resolve() passes an ordinary colour through and looks up only system colours.
    EXPECT_EQ(resolve(kInk), kInk);
    EXPECT_EQ(resolve(systemColor(SysColor::Window)), rgb(255, 255, 255));
    EXPECT_EQ(resolve(systemColor(SysColor::InfoText)), rgb(0, 0, 0));
    EXPECT_EQ(sysColorValue(31), kBlack);
    EXPECT_EQ(sysColorValue(-1), kBlack);
    // A top byte of 0xFF is also how systemColor() marks its values, so the table keeps just the
    // low 24 bits.
    setSysColorValue(5, static_cast<Color>(0xFF123456));  // the top byte is not a colour
    EXPECT_EQ(sysColorValue(5), 0x00123456);
    setSysColorValue(99, kInk);  // ignored
    EXPECT_EQ(sysColorValue(99), kBlack);
}

TEST(Pens, SolidPenAndBrush) {
    Bitmap b(4, 4, kPaper);
    b.setPen(kInk, 0);  // width 0 is the thinnest pen, as width 1
    b.moveTo(0, 1);
    b.lineTo(4, 1);
    // The exact set also rules out a thicker line spilling into row 0 or 2.
    EXPECT_EQ(painted(b), (PixelSet{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(b.penColor(), kInk);
    b.setBrush(kBrush);
    EXPECT_EQ(b.brushColor(), kBrush);
}

TEST(Colors, Components) {
    constexpr Color c = rgb(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412);
    EXPECT_EQ(redOf(c), 0x12);
    EXPECT_EQ(greenOf(c), 0x34);
    EXPECT_EQ(blueOf(c), 0x56);
    // 0xFF in the top byte marks a system colour and the low byte holds its index, here 0x0F.
    EXPECT_EQ(systemColor(SysColor::ButtonFace), static_cast<Color>(0xFF00000F));
    EXPECT_TRUE(isSystemColor(systemColor(0)));
    EXPECT_FALSE(isSystemColor(kWhite));
    // The two conversions must undo each other; red and blue differ in c, so a swap made in only
    // one of them would show.
    EXPECT_EQ(fromPixel(toPixel(c)), c);
}

}  // namespace
}  // namespace gfx
