/*
 * Joins the canvas modules with the editor window's own wiring and plays mouse and button actions
 * through them, so the order of steps across modules is tested and not just each module. The
 * helpers set the fake mouse position or fields and then fire the entry points the window would
 * use: moveSteps, pressSteps, the latch and the event inputs of the tools and undo modules.
 * Results are read from the canvas, the picture, the colour store and the refresh counters. The
 * modules keep state between actions, such as the held button, the line's start and the backup, so
 * the order of the helper calls in a test matters.
 */
#include "Fakes.h"
#include "canvas/CellLocator.h"
#include "canvas/CellPainter.h"
#include "canvas/CellSize.h"
#include "canvas/DrawingTools.h"
#include "canvas/GridLines.h"
#include "canvas/ImageRedraw.h"
#include "canvas/PixelStore.h"
#include "canvas/PointPacker.h"
#include "canvas/PressLatch.h"
#include "canvas/UndoStore.h"
#include "canvas/Wiring.h"
#include "core/Nodes.h"

namespace canvas::fakes {
namespace {

using core::Value;

// The canvas modules joined by the editor window's own wiring. The picture panel, the colour
// picker, the fields and the canvas control are plain fakes.
class WiringTest : public CanvasTest {
protected:
    WiringTest() {
        // Sources such as canvasWidth look at the members when they are read, so tests can replace
        // the bitmaps, fields and colours later without joining again.
        join(
            {
                .cellSize = cellSize,
                .gridSteps = gridSteps,
                .verticals = vertical,
                .horizontals = horizontal,
                .locator = locator,
                .painter = painter,
                .pixelStore = pixels,
                .pixelStoredSteps = pixelStoredSteps,
                .redraw = redraw,
                .pointPacker = packer,
                .tools = tools,
                .undo = undo,
                .pressLatch = latch,
                .pressSteps = pressSteps,
                .moveSteps = moveSteps,
            },
            {
                .canvasBitmap = pictureOf(canvas),
                .canvasWidth = [this] { return Value::integer(canvas.width()); },
                .canvasHeight = [this] { return Value::integer(canvas.height()); },
                .mouseX = valueOf(mouseX),
                .mouseY = valueOf(mouseY),
                .canvasRefresh = [this](Value&) { ++canvasRefreshes; },
                .columns = valueOf(xField),
                .rows = valueOf(yField),
                .picture = pictureOf(picture),
                .refreshPicture = [this](Value&) { ++panelRefreshes; },
                .currentColour = colours.currentColour(),
                .setColour = colours.setColour(),
                .showToolGlyph = shown.input("ToolGlyph"),
                .toggleLamp = shown.input("LampToggle"),
                .located = status.input("Located"),
            });

        // Comes after the join because the grid is drawn through the wiring. Each test thus starts
        // with the 32 x 32 grid already on the canvas.
        applyResolution();
    }

    // The editor's ApplyResolution with the picture panel's part done by hand.
    void applyResolution() {
        picture.clear();
        ++panelRefreshes;
        picture.resize(xField.toInteger(), yField.toInteger());
        // The canvas has to be cleared before the cell size is computed, as computing it sets off
        // the grid drawing and a later clear would wipe the new lines.
        canvas.clear();
        Value click;
        cellSize.compute(click);
    }
    // The position is read through the sources when the event arrives, so both coordinates must be
    // set before moveSteps fires.
    void move(int x, int y) {
        mouseX = Value::integer(x);
        mouseY = Value::integer(y);
        Value held = Value::integer(0);
        moveSteps.fire(held);
    }
    // Mouse positions inside the default 16 x 13 cells.
    void moveToCell(int c, int r) { move(c * 16 + 8, r * 13 + 6); }
    // Carries no position: the press acts on the cell of the last move.
    void press(int button = 0) {
        Value b = Value::integer(button);
        pressSteps.fire(b);
    }
    // Clears the latch without going through pressSteps. Until this is called, further moves go on
    // painting.
    void release() {
        Value b = Value::integer(0);
        latch.clear(b);
    }
    void clickCell(int c, int r) {
        moveToCell(c, r);
        press();
        release();
    }
    void undoButton() {
        Value click = Value::integer(0);
        undo.ports().fireEventInput(2, click);
    }
    void toolImage() {
        Value button = Value::integer(0);
        tools.ports().fireEventInput(0, button);
    }
    // Samples the middle of a cell, away from its outline. This and cellOutline assume 16 x 13
    // cells, so they give wrong places while another resolution is set.
    gfx::Color cellFill(int c, int r) const { return canvas.pixel(c * 16 + 8, r * 13 + 6); }
    gfx::Color cellOutline(int c, int r) const { return canvas.pixel(c * 16, r * 13 + 6); }
    gfx::Bitmap whitePicture() const { return gfx::Bitmap(32, 32); }

    // With 32 columns and rows the cells are 515 div 32 = 16 by 440 div 32 = 13 pixels, which
    // leaves a strip at the right and at the bottom outside the picture's cells.
    gfx::Bitmap canvas{515, 440};
    gfx::Bitmap picture{32, 32};
    Value xField = Value::integer(32), yField = Value::integer(32);
    Value mouseX, mouseY;
    ColourStore colours;
    gfx::Bitmap pencilGlyph{32, 32, gfx::rgb(255, 255, 0)};
    gfx::Bitmap lineGlyph{32, 32, gfx::rgb(0, 255, 255)};
    int canvasRefreshes = 0;
    int panelRefreshes = 0;
    EventLog status;
    EventLog shown;
    const gfx::Color colourA = gfx::rgb(10, 200, 30);
    const gfx::Color colourB = gfx::rgb(250, 40, 90);
    const gfx::Color grid = gfx::sysColorValue(23);

    CellSize cellSize;
    core::FanOut gridSteps{2};
    VerticalGridLines vertical;
    HorizontalGridLines horizontal;
    CellLocator locator;
    CellPainter painter;
    PixelStore pixels;
    core::FanOut pixelStoredSteps{2};
    ImageRedraw redraw;
    PointPacker packer;
    DrawingTools tools{pencilGlyph, lineGlyph};
    UndoStore undo;
    PressLatch latch;
    core::FanOut pressSteps{3};
    core::FanOut moveSteps{3};
};

TEST_F(WiringTest, DefaultGridCoversTheCanvas) {
    for (int y = 0; y < 440; ++y)
        for (int x = 0; x < 515; ++x) {
            const bool line = (x % 16 == 0 && x <= 512) || (y % 13 == 0 && y <= 429);
            ASSERT_EQ(canvas.pixel(x, y), line ? grid : gfx::kWhite) << x << "," << y;
        }
    // 33 vertical and 34 horizontal lines are visible, and each direction also reports one
    // position beyond the canvas.
    EXPECT_EQ(canvasRefreshes, 34 + 35) << "one refresh per line drawn";
    EXPECT_EQ(picture, whitePicture());

    xField = Value();
    canvasRefreshes = 0;
    applyResolution();
    EXPECT_EQ(countNot(canvas, gfx::kWhite), 0) << "no grid for an empty X";
    EXPECT_EQ(canvasRefreshes, 0);
}

TEST_F(WiringTest, PencilPaintsTheCellAndStoresItsPixel) {
    colours.current = Value::integer(colourA);
    // 100 div 16 = 6 and 50 div 13 = 3, so this is cell (6, 3), with its top left corner at (96,
    // 39).
    move(100, 50);
    EXPECT_EQ(status.count("Located"), 1u);
    // Taken after the move, so that the refreshes from drawing the grid do not count.
    const int refreshes = canvasRefreshes, panel = panelRefreshes;
    press();
    release();

    // Covers the cell and one pixel around it, to show that the neighbours stay untouched. The
    // outline includes both borders, 96 to 112 and 39 to 52, and so replaces the grid lines shared
    // with the next cells.
    for (int x = 95; x <= 113; ++x)
        for (int y = 38; y <= 53; ++y) {
            const bool inside = x >= 96 && x <= 112 && y >= 39 && y <= 52;
            const bool ring = inside && (x == 96 || x == 112 || y == 39 || y == 52);
            const gfx::Color outside = (x % 16 == 0 || y % 13 == 0) ? grid : gfx::kWhite;
            EXPECT_EQ(canvas.pixel(x, y), ring ? 1 : inside ? colourA : outside) << x << "," << y;
        }
    EXPECT_EQ(picture.pixel(6, 3), colourA);
    EXPECT_EQ(countNot(picture, gfx::kWhite), 1);
    EXPECT_EQ(canvasRefreshes, refreshes + 1);
    EXPECT_EQ(panelRefreshes, panel + 1);
    EXPECT_EQ(undo.backup(), whitePicture()) << "the press took a backup first";
}

TEST_F(WiringTest, DragPaintsEveryReportedCellAndUndoTakesTheWholeStroke) {
    colours.current = Value::integer(colourA);
    clickCell(0, 0);
    // The state the second press must back up. The moves that follow while the button is held take
    // no backup of their own, or undo would lose just the last cell.
    const gfx::Bitmap afterFirst = picture;

    colours.current = Value::integer(colourB);
    moveToCell(1, 1);
    press(1);  // the right button paints too
    moveToCell(2, 1);
    moveToCell(3, 1);
    release();
    moveToCell(5, 5);  // no longer held
    // One cell from the first click and three from the drag: (1, 1), (2, 1) and (3, 1).
    EXPECT_EQ(countNot(picture, gfx::kWhite), 4);
    EXPECT_EQ(picture.pixel(3, 1), colourB);
    EXPECT_EQ(picture.pixel(5, 5), gfx::kWhite);

    undoButton();
    EXPECT_EQ(picture, afterFirst) << "only the second stroke is undone";
    EXPECT_EQ(cellFill(2, 1), gfx::kWhite) << "the canvas is redrawn from the picture";
    EXPECT_EQ(cellFill(0, 0), colourA);
    undoButton();
    EXPECT_EQ(picture, afterFirst) << "there is one level only";
}

TEST_F(WiringTest, LineToolDrawsIntoThePictureAndRedraws) {
    colours.current = Value::integer(colourA);
    toolImage();
    ASSERT_EQ(shown.entries.size(), 1u);
    EXPECT_EQ(shown.entries[0].value.toPicture(), &lineGlyph);

    // Copied after the tool change, so it also shows that choosing the line tool left the grid
    // alone.
    const gfx::Bitmap gridOnly = canvas;
    clickCell(0, 0);
    EXPECT_EQ(undo.backup(), gfx::Bitmap()) << "a line-tool press takes no backup";
    EXPECT_EQ(canvas, gridOnly) << "taking the start paints nothing";
    clickCell(3, 0);
    EXPECT_EQ(shown.count("LampToggle"), 2u);

    gfx::Bitmap expected = whitePicture();
    // The line from (0, 0) to (3, 0) leaves out its end point, so pixels 0, 1 and 2 are set.
    for (int x = 0; x < 3; ++x)
        expected.setPixel(x, 0, colourA);
    EXPECT_EQ(picture, expected) << "the redraw wrote back the same pixels";
    // The backup is taken when the second click completes the line, before the line goes into the
    // picture.
    EXPECT_EQ(undo.backup(), whitePicture());

    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cellFill(c, 0), c < 3 ? colourA : gfx::kWhite) << c;
    EXPECT_EQ(cellFill(31, 31), gfx::kWhite);
    EXPECT_EQ(cellOutline(5, 7), 7) << "redrawn outlines carry the row number";
    // 32 columns of 16 pixels end at the border 512, so column 514 is not reached by any cell's
    // outline.
    EXPECT_EQ(canvas.pixel(514, 97), gfx::kWhite) << "cells outside the picture are not visited";
    EXPECT_EQ(canvas.pixel(80, 420), grid);
    EXPECT_EQ(colours.current, Value::integer(colourA)) << "the user's colour is back";
    // The redraw moves the locator through the cells and does not put it back, so it rests on the
    // last one visited.
    EXPECT_EQ(locator.column(), Value::integer(31));
    EXPECT_EQ(locator.row(), Value::integer(31));
}

TEST_F(WiringTest, RedrawKeepsAnUnsetColourUnset) {
    toolImage();
    clickCell(1, 2);
    clickCell(1, 5);
    EXPECT_TRUE(colours.current.isNull());
    EXPECT_EQ(picture.pixel(1, 3), gfx::kBlack) << "an unset colour draws black";
    // From row 2 up to but not including row 5: rows 2, 3 and 4.
    EXPECT_EQ(countNot(picture, gfx::kWhite), 3);
}

TEST_F(WiringTest, UndoAfterALineRestoresThePictureBeforeIt) {
    colours.current = Value::integer(colourA);
    clickCell(6, 3);
    const gfx::Bitmap beforeLine = picture;

    toolImage();
    clickCell(0, 0);
    // Had the first click of the line taken a backup, it would already contain the pencil's pixel
    // at (6, 3).
    EXPECT_EQ(undo.backup(), whitePicture()) << "still the backup of the pencil press";
    clickCell(0, 4);
    EXPECT_EQ(picture.pixel(0, 2), colourA);

    undoButton();
    EXPECT_EQ(picture, beforeLine);
    EXPECT_EQ(cellFill(0, 2), gfx::kWhite);
    EXPECT_EQ(cellFill(6, 3), colourA);
    EXPECT_EQ(colours.current, Value::integer(colourA));
}

TEST_F(WiringTest, UndoAfterGrowingThePictureRestoresTheOldTopLeft) {
    xField = yField = Value::integer(16);
    applyResolution();
    colours.current = Value::integer(colourA);
    // Cells are now 515 div 16 = 32 by 440 div 16 = 27 pixels.
    for (int cell : {2, 3}) {
        // Five pixels inside the cell's corner: cell 2 gives (69, 59), and 69 div 32 = 2, 59 div
        // 27 = 2. The helpers for 16 x 13 cells would miss here.
        move(cell * 32 + 5, cell * 27 + 5);
        press();
        release();
    }
    // The last backup is from the press on (3, 3), so it holds (2, 2) but not (3, 3) itself.
    EXPECT_EQ(undo.backup().width(), 16);

    xField = yField = Value::integer(32);
    // Clears and enlarges the picture but leaves the 16 x 16 backup alone. The undo then fills
    // just the top left quarter, and the rest stays white.
    applyResolution();
    undoButton();
    gfx::Bitmap expected = whitePicture();
    expected.setPixel(2, 2, colourA);
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(cellFill(2, 2), colourA);
}

}  // namespace
}  // namespace canvas::fakes
