/*
 * Checks the arithmetic that turns a canvas and a picture resolution into cells, and a mouse
 * position into a cell. The cell size is the canvas divided by the resolution, the locator divides
 * the mouse position by that size, and the packer joins the resulting row and column into one
 * integer. The fixtures link inputs to their own values, so a test changes a value and then fires
 * an event or reads an output. Much of the checking concerns failed divisions: which results are
 * kept, which become NULL and which events still fire.
 */
#include "Fakes.h"
#include "canvas/CellLocator.h"
#include "canvas/CellSize.h"
#include "canvas/PointPacker.h"
#include "core/Point.h"

namespace canvas::fakes {
namespace {

using core::Value;

class CellSizeTest : public CanvasTest {
protected:
    CellSizeTest() {
        cells.canvasWidth.connect(valueOf(width));
        cells.canvasHeight.connect(valueOf(height));
        cells.columns.connect(valueOf(x));
        cells.rows.connect(valueOf(y));
        cells.computed.connect(log.input("Computed"));
    }
    // Goes in through the port table as a linked component would; the value sent is NULL, and the
    // sizes come from the linked inputs alone.
    void compute() {
        Value click;
        cells.ports().fireEventInput(0, click);
    }

    Value width = Value::integer(515), height = Value::integer(440);
    Value x = Value::integer(32), y = Value::integer(32);
    EventLog log;
    // Declared last and so destroyed first, while the values and the log that its links refer to
    // still exist.
    CellSize cells;
};

TEST_F(CellSizeTest, StartsAsRealZero) {
    EXPECT_EQ(cells.cellWidth(), Value::real(0));
    EXPECT_EQ(cells.cellHeight(), Value::real(0));
}

TEST_F(CellSizeTest, DividesTheCanvasByTheResolution) {
    struct Case {
        Value x, y;
        double cellWidth, cellHeight;
    };
    // Quotients are cut, not rounded: 515 / 32 = 16.09 gives 16 and 440 / 32 = 13.75 gives 13. The
    // resolution itself is rounded first, so 2.5 columns become 2 and 515 / 2 = 257.5 gives 257. A
    // resolution finer than the canvas gives a size of 0, which is a result and not a failure:
    // Computed still fires.
    const Case cases[] = {
        {Value::integer(32), Value::integer(32), 16, 13},
        {Value::integer(10), Value::integer(20), 51, 22},
        {Value::integer(1), Value::integer(1), 515, 440},
        {Value::integer(33), Value::integer(33), 15, 13},  // truncated
        {Value::real(2.5), Value::text("4"), 257, 110},    // 2.5 rounds to 2
        {Value::integer(600), Value::integer(441), 0, 0},  // finer than the canvas
    };
    for (const Case& c : cases) {
        x = c.x;
        y = c.y;
        log.entries.clear();
        compute();
        EXPECT_EQ(cells.cellWidth(), Value::real(c.cellWidth)) << c.x.toText();
        EXPECT_EQ(cells.cellHeight(), Value::real(c.cellHeight)) << c.y.toText();
        EXPECT_EQ(log.count("Computed"), 1u);
        // Both outputs of the port table give the same results.
        EXPECT_EQ(cells.ports().readDataOutput(0), cells.cellWidth());
        EXPECT_EQ(cells.ports().readDataOutput(1), cells.cellHeight());
    }
}

// The first compute leaves a height of 440 / 32 = 13. With 10 rows a new height would be 44, so
// still reading 13 shows that the work stops at the failed width. The 0.4 fails like 0 because it
// rounds to 0 before the division.
TEST_F(CellSizeTest, FailedWidthLeavesHeightAndDrawsNoGrid) {
    compute();
    for (const Value& bad : {Value(), Value::integer(0), Value::real(0.4)}) {
        x = bad;
        y = Value::integer(10);
        log.entries.clear();
        compute();
        EXPECT_TRUE(cells.cellWidth().isNull());
        EXPECT_EQ(cells.cellHeight(), Value::real(13)) << "the height is not recomputed";
        EXPECT_TRUE(log.entries.empty());
    }
}

// The width is stored before the height is tried, so 515 / 5 = 103 stands although the height
// fails. Computed fires only when both divisions succeed.
TEST_F(CellSizeTest, FailedHeightKeepsNewWidth) {
    x = Value::integer(5);
    y = Value();
    compute();
    EXPECT_EQ(cells.cellWidth(), Value::real(103));
    EXPECT_TRUE(cells.cellHeight().isNull());
    EXPECT_TRUE(log.entries.empty());

    y = Value::integer(32);
    compute();
    EXPECT_EQ(cells.cellHeight(), Value::real(13)) << "available again after a success";
}

class CellLocatorTest : public CanvasTest {
protected:
    CellLocatorTest() {
        locator.mouseX.connect(valueOf(mouseX));
        locator.mouseY.connect(valueOf(mouseY));
        locator.cellWidth.connect(valueOf(cellWidth));
        locator.cellHeight.connect(valueOf(cellHeight));
        locator.located.connect(log.input("Located"));
    }
    void moveTo(int mx, int my) {
        mouseX = Value::integer(mx);
        mouseY = Value::integer(my);
        Value move = Value::integer(0);
        locator.locate(move);
    }

    Value mouseX, mouseY;
    Value cellWidth = Value::real(16), cellHeight = Value::real(13);
    EventLog log;
    CellLocator locator;
};

TEST_F(CellLocatorTest, MapsTheMouseToARealCell) {
    struct Case {
        int mx, my;
        double column, row;
    };
    // 100 / 16 = 6.25 gives column 6 and 50 / 13 = 3.85 gives row 3. Cutting toward zero means
    // that x = -1 still lands in column 0, while y = -20 gives -1.54 and so row -1. Cells beyond a
    // 32 x 32 picture, such as (32, 33), are reported as they are, so whoever uses the cell has to
    // check its range.
    const Case cases[] = {
        {100, 50, 6, 3},    {0, 0, 0, 0},
        {15, 12, 0, 0},     {16, 13, 1, 1},  // a multiple of the cell size belongs to the next cell
        {514, 439, 32, 33},                  // the partial strips right of and below the picture
        {-1, -20, 0, -1},                    // truncated toward zero
    };
    for (const Case& c : cases) {
        moveTo(c.mx, c.my);
        EXPECT_EQ(locator.column(), Value::real(c.column)) << c.mx;
        EXPECT_EQ(locator.row(), Value::real(c.row)) << c.my;
    }
}

TEST_F(CellLocatorTest, LocatedPassesTheIncomingValueOn) {
    mouseX = Value::integer(100);
    mouseY = Value::integer(50);
    Value move = Value::text("held");
    locator.ports().fireEventInput(2, move);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].value, Value::text("held"));
}

// At (300, 300) a full update would give column 18 and row 23. A failed column stops the row as
// well, whereas a failed row leaves the new column in place.
TEST_F(CellLocatorTest, FailedDivisionsKeepTheCell) {
    moveTo(100, 50);
    for (const Value& bad : {Value(), Value::real(0)}) {
        cellWidth = bad;
        log.entries.clear();
        moveTo(300, 300);
        EXPECT_EQ(locator.column(), Value::real(6));
        EXPECT_EQ(locator.row(), Value::real(3)) << "no column, no row update";
        EXPECT_EQ(log.count("Located"), 1u) << "the status line is still told";
    }
    cellWidth = Value::real(16);
    cellHeight = Value();
    moveTo(300, 300);
    EXPECT_EQ(locator.column(), Value::real(18));
    EXPECT_EQ(locator.row(), Value::real(3));
}

TEST_F(CellLocatorTest, SetColumnRecomputesTheRowAndSetRowDoesNot) {
    EXPECT_TRUE(locator.column().isNull());
    EXPECT_TRUE(locator.row().isNull());
    moveTo(100, 50);
    log.entries.clear();

    Value column = Value::integer(7), row = Value::text("9");
    // The column is set before the row because setting it works the row out again from the mouse;
    // in the other order the row just set would be lost.
    locator.setColumn(column);
    EXPECT_EQ(locator.column(), Value::integer(7)) << "stored unchanged";
    EXPECT_EQ(locator.row(), Value::real(3)) << "replaced by the mouse row";
    locator.setRow(row);
    EXPECT_EQ(locator.column(), Value::integer(7));
    EXPECT_EQ(locator.row(), Value::text("9"));
    EXPECT_TRUE(log.entries.empty()) << "setting fires nothing";
}

TEST_F(CellLocatorTest, PortTablesGiveTheDuplicatedOutputs) {
    const core::Ports& ports = locator.ports();
    ASSERT_EQ(ports.eventInputCount(), 3u);
    ASSERT_EQ(ports.eventOutputCount(), 1u);
    ASSERT_EQ(ports.dataInputCount(), 4u);
    ASSERT_EQ(ports.dataOutputCount(), 6u);
    moveTo(100, 50);
    for (std::size_t i : {1u, 2u, 3u})
        EXPECT_EQ(ports.readDataOutput(i), Value::real(6)) << i;
    for (std::size_t i : {4u, 5u})
        EXPECT_EQ(ports.readDataOutput(i), Value::real(3)) << i;

    // Output 0 reads data input 3 through, at the time of reading.
    cellWidth = Value();
    // No mouse move comes between the change and this read, so the output cannot be a stored copy.
    // With the link gone the same output reads as a break, which is distinct from NULL.
    EXPECT_TRUE(ports.readDataOutput(0).isNull());
    locator.cellWidth.disconnect();
    EXPECT_TRUE(ports.readDataOutput(0).isBreak());
}

TEST(PointTest, PacksRowHighAndColumnLowAsSignedHalves) {
    struct Case {
        std::int32_t column, row;
        std::int32_t packed;
    };
    // The row fills the upper 16 bits and the column the lower 16. For (-1, 2) the low half is
    // 0xFFFF and the high half stays 2, giving 196607; adding a plain -1 would have lowered the
    // row to 1.
    const Case cases[] = {
        {6, 3, 3 * 65536 + 6},
        {0, 0, 0},
        {-1, 2, 2 * 65536 + 0xFFFF},  // the column's sign does not borrow from the row
        {5, -1, static_cast<std::int32_t>(0xFFFF0005u)},
        {32767, 32767, 0x7FFF7FFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::packPoint(c.column, c.row), c.packed) << c.column << "," << c.row;
        const core::Point p = core::unpackPoint(c.packed);
        EXPECT_EQ(p.x, c.column);
        EXPECT_EQ(p.y, c.row);
    }
    // Only 16 bits of a coordinate survive, so the round trip holds from -32768 to 32767: 32768
    // comes back as -32768, and 65540 comes back as 4.
    EXPECT_EQ(core::unpackPoint(core::packPoint(0x8000, 0)).x, -32768) << "halves read as signed";
    EXPECT_EQ(core::unpackPoint(core::packPoint(65536 + 4, 1)).x, 4) << "column taken mod 65536";
}

TEST_F(CanvasTest, PointPackerReadsTheLocatorsRealCell) {
    Value row = Value::real(3), column = Value::real(6);
    PointPacker packer;
    packer.row.connect(valueOf(row));
    packer.column.connect(valueOf(column));
    EXPECT_EQ(packer.ports().readDataOutput(0), Value::integer(3 * 65536 + 6));
    // No event is fired after the change, so the point is worked out from the links when it is
    // read.
    row = Value();
    column = Value();
    EXPECT_EQ(packer.point(), Value::integer(0)) << "NULL cell reads as (0, 0)";
}

}  // namespace
}  // namespace canvas::fakes
