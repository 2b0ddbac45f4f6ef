/*
 * Checks the two halves of colouring a cell: painting its enlarged square on the canvas and
 * storing its single pixel in the picture. The painter multiplies the cell by the cell size to
 * find the corner, draws an outlined box there and then fires Painted. The store rounds the cell
 * to a pixel, writes the colour only if that pixel lies inside the picture, and fires Stored
 * either way. Neither withholds its event when its bitmap is empty, so what is chained after it
 * still runs.
 */
#include <algorithm>
#include <array>

#include "Fakes.h"
#include "canvas/CellPainter.h"
#include "canvas/PixelStore.h"

namespace canvas::fakes {
namespace {

using core::Value;

class CellPainterTest : public CanvasTest {
protected:
    CellPainterTest() {
        painter.target.connect(pictureOf(canvas));
        painter.fillColour.connect(valueOf(fill));
        painter.column.connect(valueOf(column));
        painter.cellWidth.connect(valueOf(cellWidth));
        painter.row.connect(valueOf(row));
        painter.cellHeight.connect(valueOf(cellHeight));
        // The box size reads the same two values as the cell size, so one assignment in a test
        // changes both the position and the extent of the square.
        painter.boxWidth.connect(valueOf(cellWidth));
        painter.boxHeight.connect(valueOf(cellHeight));
        painter.painted.connect(log.input("Painted"));
    }
    void paint(Value v) { painter.ports().fireEventInput(0, v); }
    // The left, top, right and bottom (exclusive) of what differs from white.
    std::array<int, 4> paintedBounds() const {
        // Starts inside out, so the first differing pixel sets all four sides; a canvas left white
        // returns {515, 440, -1, -1}.
        std::array<int, 4> b{canvas.width(), canvas.height(), -1, -1};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.pixel(x, y) != gfx::kWhite)
                    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1),
                         std::max(b[3], y + 1)};
        return b;
    }

    gfx::Bitmap canvas{515, 440};
    Value fill = Value::integer(gfx::rgb(10, 200, 30));
    Value column = Value::real(6), row = Value::real(3);
    Value cellWidth = Value::real(16), cellHeight = Value::real(13);
    EventLog log;
    CellPainter painter;
};

TEST_F(CellPainterTest, PaintsTheCellSquareOnItsGridLines) {
    paint(Value::integer(1));
    // rectangle (96, 39)-(113, 53): outline on x = 96, 112 and y = 39, 52.
    EXPECT_EQ(paintedBounds(), (std::array<int, 4>{96, 39, 113, 53}));
    // The corner is 6 x 16 = 96 and 3 x 13 = 39, and the box is one pixel larger than the cell, 17
    // x 14. Its right line at x = 112 is therefore also the left line of column 7, so neighbouring
    // squares share their grid lines.
    for (int x = 96; x <= 112; ++x)
        for (int y = 39; y <= 52; ++y) {
            const bool ring = x == 96 || x == 112 || y == 39 || y == 52;
            EXPECT_EQ(canvas.pixel(x, y), ring ? 1 : gfx::rgb(10, 200, 30)) << x << "," << y;
        }
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].value, Value::integer(1));
}

TEST_F(CellPainterTest, OutlineIsThePaintValueAsInteger) {
    struct Case {
        Value v;
        gfx::Color outline;
    };
    // The paint value doubles as the outline colour: 2.5 rounds to the even 2 and NULL counts as
    // 0, which is black. Painted must still carry the original value, not the rounded one.
    const Case cases[] = {
        {Value::integer(3), 3},
        {Value::real(2.5), 2},
        {Value::text("7"), 7},
        {Value(), gfx::kBlack},
    };
    for (const Case& c : cases) {
        log.entries.clear();
        paint(c.v);
        EXPECT_EQ(canvas.pixel(96, 39), c.outline) << c.v.toText();
        EXPECT_EQ(canvas.pixel(100, 45), gfx::rgb(10, 200, 30));
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].value, c.v) << "Painted carries the value unchanged";
    }
}

TEST_F(CellPainterTest, FillColourRules) {
    struct Case {
        bool linked;
        Value fill;
        gfx::Color expected;
    };
    gfx::setSysColorValue(5, gfx::rgb(1, 2, 3));
    // The unlinked case has to stay last, since the loop cuts the link and does not restore it.
    const Case cases[] = {
        {true, Value(), gfx::kBlack},  // an unset current colour
        {true, Value::integer(gfx::systemColor(gfx::SysColor::Window)), gfx::rgb(1, 2, 3)},
        {false, Value(), 0x800000},  // navy only while unlinked
    };
    for (const Case& c : cases) {
        fill = c.fill;
        if (!c.linked)
            painter.fillColour.disconnect();
        paint(Value::integer(1));
        EXPECT_EQ(canvas.pixel(100, 45), c.expected);
    }
}

TEST_F(CellPainterTest, FailedLeftProductDrawsAtZeroAndKeepsTheOldTop) {
    paint(Value::integer(1));
    canvas.clear();
    column = Value();  // no mouse move yet
    // A recomputed top would be 5 x 13 = 65. The painter keeps 39 from the first paint, because
    // the failed left product ends the position step before the top is reached.
    row = Value::real(5);
    paint(Value::integer(1));
    // Left fails (x0 = 0); top is not recomputed and stays 3 x 13.
    EXPECT_EQ(paintedBounds(), (std::array<int, 4>{0, 39, 17, 53}));

    canvas.clear();
    column = Value::real(2);
    // The box height reads this same NULL, so only the left and top edges are checked below.
    cellHeight = Value();  // the top product fails on its own
    paint(Value::integer(1));
    EXPECT_EQ(paintedBounds()[0], 32);
    EXPECT_EQ(paintedBounds()[1], 0) << "a failed product reads as coordinate 0";
}

TEST_F(CellPainterTest, BoxIsCellPlusOneRoundedHalfToEven) {
    // The left edge is 2 x 1.5 = 3 and the width is 1.5 + 1 = 2.5, rounded to 2, so the square
    // covers x = 3 and 4. The height is 13 + 1 = 14.
    cellWidth = Value::real(1.5);  // 2.5 rounds to 2
    column = Value::real(2);
    row = Value::real(0);
    paint(Value::integer(1));
    EXPECT_EQ(paintedBounds(), (std::array<int, 4>{3, 0, 5, 14}));
}

TEST_F(CellPainterTest, PartialColumnIsClippedAndMissingCanvasStillFires) {
    // Column 32 starts at 32 x 16 = 512 and would end at 529, but the canvas stops at 515, so
    // three pixel columns remain.
    column = Value::real(32);
    paint(Value::integer(1));
    EXPECT_EQ(paintedBounds(), (std::array<int, 4>{512, 39, 515, 53}));
    EXPECT_EQ(canvas.pixel(514, 45), gfx::rgb(10, 200, 30)) << "the right outline is cut off";

    gfx::Bitmap empty;
    painter.target.connect(pictureOf(empty));
    paint(Value::integer(1));
    painter.target.disconnect();
    paint(Value::integer(1));
    EXPECT_EQ(log.entries.size(), 3u);
}

class PixelStoreTest : public CanvasTest {
protected:
    PixelStoreTest() {
        store.picture.connect(pictureOf(picture));
        store.column.connect(valueOf(column));
        store.row.connect(valueOf(row));
        // Linked through a counter so that a test can tell whether the colour was asked for at
        // all, not merely whether it was stored.
        store.colour.connect([this] {
            ++colourReads;
            return colour;
        });
        store.stored.connect(log.input("Stored"));
    }
    void fire() {
        Value v = Value::integer(1);
        store.ports().fireEventInput(0, v);
    }

    gfx::Bitmap picture{32, 32};
    Value column, row, colour = Value::integer(gfx::rgb(9, 8, 7));
    int colourReads = 0;
    EventLog log;
    PixelStore store;
};

TEST_F(PixelStoreTest, StoresTheColourInsideThePicture) {
    struct Case {
        Value column, row;
        int x, y;
    };
    // Halves round to the even neighbour, so 2.5 gives column 2 and 3.5 gives row 4. Counting one
    // changed pixel in a cleared picture shows that nothing else was touched.
    const Case cases[] = {
        {Value::real(6), Value::real(3), 6, 3},
        {Value(), Value(), 0, 0},  // NULL reads as 0
        {Value::real(31), Value::integer(31), 31, 31},
        {Value::real(2.5), Value::real(3.5), 2, 4},
    };
    for (const Case& c : cases) {
        picture.clear();
        column = c.column;
        row = c.row;
        fire();
        EXPECT_EQ(picture.pixel(c.x, c.y), gfx::rgb(9, 8, 7));
        EXPECT_EQ(countNot(picture, gfx::kWhite), 1);
    }
    EXPECT_EQ(log.count("Stored"), 4u);
}

TEST_F(PixelStoreTest, OutsideThePictureNothingIsStoredOrRead) {
    // These are the first positions past each edge of a 32 x 32 picture. The range is checked
    // before the colour input is read, hence zero reads below.
    for (auto [c, r] : {std::pair{32, 0}, {0, 32}, {-1, 0}, {0, -1}}) {
        column = Value::real(c);
        row = Value::real(r);
        fire();
    }
    // Cell (0, 0) is inside the usual picture, so refusing it here shows that the limits come from
    // the bitmap linked at that moment. Together with the four cells above this makes five Stored
    // events.
    gfx::Bitmap empty;
    store.picture.connect(pictureOf(empty));
    column = row = Value::integer(0);
    fire();
    EXPECT_EQ(countNot(picture, gfx::kWhite), 0);
    EXPECT_EQ(colourReads, 0);
    EXPECT_EQ(log.count("Stored"), 5u) << "the repaints are asked for anyway";
}

TEST_F(PixelStoreTest, SystemColourIsStoredAsItsCurrentRgb) {
    gfx::setSysColorValue(23, gfx::rgb(0, 0, 200));
    colour = Value::integer(gfx::systemColor(gfx::SysColor::InfoText));
    // Column and row are still NULL, which reads as (0, 0). The system colour is resolved when it
    // is stored, so the picture holds the plain RGB value and not the reference.
    fire();
    EXPECT_EQ(picture.pixel(0, 0), gfx::rgb(0, 0, 200));
}

}  // namespace
}  // namespace canvas::fakes
