/*
 * Drives the canvas with mouse events and checks the picture, and where it matters the enlarged
 * canvas, after strokes, lines, undos and redraws. A test usually moves to a cell, presses and
 * releases there, then compares the list of non-white picture pixels with the cells it expects.
 * The pencil paints during a stroke, while the line tool needs two presses, or one press and a
 * change of tool. Undo has a single backup, so the order of strokes before it decides what comes
 * back.
 */
#include <QLineEdit>
#include <vector>

#include "editor/Glyphs.h"
#include "tests/editor/EditorFixture.h"

namespace {

using Painting = EditorTest;

// Canvas square of cell (c, r) on the default 16 x 13 grid: outline colour and fill colour.
void expectCell(const gfx::Bitmap& canvas, int c, int r, gfx::Color outline, gfx::Color fill) {
    // Cell (6, 3) starts at (96, 39) and is checked through (112, 52). The far edges are included
    // because neighbouring squares share their border line, so a square covers 17 x 14 pixels.
    const int x0 = c * 16, y0 = r * 13;
    for (int y = y0; y <= y0 + 13; ++y)
        for (int x = x0; x <= x0 + 16; ++x) {
            const bool edge = x == x0 || x == x0 + 16 || y == y0 || y == y0 + 13;
            // A failed assertion leaves only this helper, so the first wrong pixel is reported
            // once and the calling test goes on.
            ASSERT_EQ(canvas.pixel(x, y), edge ? outline : fill)
                << "cell (" << c << ", " << r << ") pixel (" << x << ", " << y << ")";
        }
}

// Scans column by column, so the result is sorted by x and then by y. Expected lists must be
// written in that order, whatever the order of painting.
std::vector<std::pair<int, int>> nonWhite(const gfx::Bitmap& picture) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y) != gfx::kWhite)
                out.emplace_back(x, y);
    return out;
}

TEST_F(Painting, APressPaintsTheCellOfTheLastMove) {
    moveTo(100, 50);  // cell (6, 3)
    press();
    release();
    // The pencil's outline is colour number 1; the unset current colour fills black.
    expectCell(canvasBitmap(), 6, 3, gfx::Color(1), gfx::kBlack);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{6, 3}}));
    EXPECT_EQ(picture().pixel(6, 3), gfx::kBlack);
}

TEST_F(Painting, ADragPaintsEveryCellAMoveEventPassesAndCanvasAndPictureAgree) {
    moveToCell(1, 1);
    press();
    moveToCell(2, 1, Qt::LeftButton);
    moveToCell(3, 2, Qt::LeftButton);
    moveToCell(4, 2, Qt::LeftButton);
    release();
    moveToCell(9, 9);  // no button: paints nothing
    EXPECT_EQ(nonWhite(picture()),
              (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    // The sample point is the middle of the square, clear of its outline: cell (3, 2) is read at
    // (56, 32).
    for (auto [c, r] : nonWhite(picture()))
        EXPECT_EQ(canvasBitmap().pixel(c * 16 + 8, r * 13 + 6), picture().pixel(c, r));
}

TEST_F(Painting, TheRightButtonPaintsToo) {
    moveToCell(5, 5);
    press(Qt::RightButton);
    release(Qt::RightButton);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{5, 5}}));
}

TEST_F(Painting, AReleaseOutsideTheCanvasEndsTheStroke) {
    moveToCell(1, 1);
    press();
    // The canvas grid ends at 32 * 16 = 512 across and 32 * 13 = 416 down, so this point lies
    // beyond both edges.
    testing_support::release(canvasWidget(), 600, 600);
    moveToCell(7, 7);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(Painting, APressLocatesItsOwnCellWhereNoMoveHasBeen) {
    moveToCell(2, 2);
    press();
    release();
    // The undo redraws the grid, which leaves the located cell at the bottom right; the next
    // press comes with no move before it, as after a dialog closed over the canvas.
    editor_.undoButton().click();
    // The first cell must be gone, so that the list below can hold only what the next press
    // paints.
    ASSERT_TRUE(nonWhite(picture()).empty());
    testing_support::click(canvasWidget(), 6 * 16 + 8, 3 * 13 + 6);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{6, 3}}));
    EXPECT_EQ(editor_.statusBar().text(), "(6 3)");
}

TEST_F(Painting, OnlyTheLeftRightAndMiddleButtonsCount) {
    const core::Value toolBefore = editor_.drawingTools().tool();
    // The locator is put on a real cell first, so a button that wrongly counted would leave a
    // visible pixel at (1, 1).
    moveToCell(1, 1);
    for (Qt::MouseButton b : {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton3}) {
        press(b);
        release(b);
        testing_support::click(editor_.toolImage().widget(), 5, 5, b);
        testing_support::click(editor_.colourPicker().whiteSwatch().widget(), 3, 3, b);
    }
    EXPECT_TRUE(nonWhite(picture()).empty());
    EXPECT_EQ(editor_.drawingTools().tool().toInteger(), toolBefore.toInteger());
    EXPECT_TRUE(editor_.colourPicker().currentColour().isNull());

    press(Qt::MiddleButton);
    release(Qt::MiddleButton);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(Painting, ASecondButtonBeyondTheCanvasIsNoPressOnIt) {
    moveToCell(1, 1);
    press();
    // The canvas keeps the mouse while the left button is held, so the second button's press
    // and release beyond its edge arrive at the canvas.
    using testing_support::sendMouse;
    // The last argument is the set of buttons down after the event: both after this press, and the
    // left one alone after the release that follows.
    sendMouse(canvasWidget(), QEvent::MouseButtonPress, QPoint(600, 100), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    sendMouse(canvasWidget(), QEvent::MouseButtonRelease, QPoint(600, 100), Qt::RightButton,
              Qt::LeftButton);
    moveToCell(3, 1, Qt::LeftButton);
    release();
    moveToCell(5, 1);
    // (3, 1) shows that the left stroke outlived the second button. (2, 1) stays white because a
    // stroke paints where move events land and does not fill the gap between them.
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}}));
}

TEST_F(Painting, ThePickedColourFillsTheCell) {
    core::Value brown = core::Value::integer(gfx::rgb(86, 52, 18));
    editor_.colourPicker().setColour(brown);
    moveToCell(0, 0);
    press();
    release();
    EXPECT_EQ(picture().pixel(0, 0), gfx::rgb(86, 52, 18));
    EXPECT_EQ(canvasBitmap().pixel(8, 6), gfx::rgb(86, 52, 18));
}

// The constructor clicks the tool image once, so each test starts with the line tool on; a further
// toggle goes back to the pencil.
class LineTool : public EditorTest {
protected:
    LineTool() { toggleTool(); }
    void toggleTool() { testing_support::click(editor_.toolImage().widget(), 5, 5); }
};

TEST_F(LineTool, TwoPressesDrawTheLineWithoutItsEndPixel) {
    moveToCell(0, 0);
    press();
    release();
    EXPECT_TRUE(editor_.lineLamp().lit());
    EXPECT_TRUE(nonWhite(picture()).empty());
    moveToCell(3, 0);
    press();
    release();
    EXPECT_FALSE(editor_.lineLamp().lit());
    // The line runs from (0, 0) to (3, 0) and leaves out its end, so columns 0 to 2 are painted.
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    // The redraw shows the line on the canvas too.
    EXPECT_EQ(canvasBitmap().pixel(1 * 16 + 8, 6), gfx::kBlack);
    EXPECT_EQ(canvasBitmap().pixel(3 * 16 + 8, 6), gfx::kWhite);
}

TEST_F(LineTool, ALineToItsOwnStartDrawsNothingButCanBeUndone) {
    // A pencil stroke first, then an empty line: undo goes back to before the line only.
    toggleTool();
    moveToCell(5, 5);
    press();
    release();
    toggleTool();
    moveToCell(2, 2);
    press();
    release();
    // No move comes between the two presses, so the line starts and ends at (2, 2) and, without
    // its end pixel, is empty.
    press();
    release();
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{5, 5}}));
    // The empty line still replaced the backup. Had it not, this undo would go back to before the
    // pencil stroke and remove (5, 5).
    editor_.undoButton().click();
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{5, 5}}));
}

TEST_F(LineTool, SwitchingToolsFinishesAPendingLine) {
    moveToCell(0, 2);
    press();
    release();
    // The move alone sets where the pending line will end. Changing the tool then draws from (0,
    // 2) to (2, 2), again without the last pixel.
    moveToCell(2, 2);
    EXPECT_TRUE(editor_.lineLamp().lit());
    toggleTool();
    EXPECT_FALSE(editor_.lineLamp().lit());
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
    // Back to the pencil: its glyph is the one shown at start.
    EXPECT_EQ(editor_.toolImage().picture(), editor::loadGlyph("BITMAP1"));
}

TEST_F(LineTool, TheToolImageShowsTheLineGlyph) {
    EXPECT_EQ(editor_.toolImage().picture(), editor::loadGlyph("BITMAP3"));
    // If both names gave the same image, the check above could not tell the tools apart.
    EXPECT_NE(editor::loadGlyph("BITMAP3"), editor::loadGlyph("BITMAP1"));
}

TEST_F(Painting, ARedrawShowsEveryPixelAndRestoresTheColour) {
    // Writes to the picture behind the canvas's back. Each pixel gets its own colour, with 31 * 8
    // = 248 still within a byte, so a swapped or shifted cell would show.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            picture().setPixel(x, y, gfx::rgb(x * 8, y * 8, 100));
    const gfx::Bitmap before = picture();
    ASSERT_TRUE(editor_.colourPicker().currentColour().isNull());
    editor_.undoButton().click();  // nothing saved yet: only the refresh and the redraw
    EXPECT_EQ(picture(), before);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            ASSERT_EQ(canvasBitmap().pixel(x * 16 + 8, y * 13 + 6), before.pixel(x, y));
    EXPECT_TRUE(editor_.colourPicker().currentColour().isNull());
    // The redraw leaves the locator on the last cell of the grid, which is why a later press has
    // to locate its own cell.
    EXPECT_EQ(editor_.cellLocator().column().toInteger(), 31);
    EXPECT_EQ(editor_.cellLocator().row().toInteger(), 31);
}

TEST_F(Painting, UndoRestoresThePictureBeforeTheStrokeAsAWhole) {
    moveToCell(1, 1);
    press();
    release();
    moveToCell(2, 2);
    press();
    moveToCell(3, 3, Qt::LeftButton);
    moveToCell(4, 4, Qt::LeftButton);
    release();
    // The backup dates from the press at (2, 2), so the three cells of the drag go together and
    // the earlier stroke stays.
    editor_.undoButton().click();
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
    editor_.undoButton().click();  // one level only
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
    // The shortcut goes through the form and restores the same backup again; it neither reaches
    // further back nor brings the drag back.
    QTest::keyClick(editor_.form().widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(Painting, UndoAfterGrowingThePictureChangesOnlyTheOldArea) {
    setFields("16", "16");
    applyResolution();
    testing_support::moveTo(canvasWidget(), 40, 40);  // cell (1, 1) of 32 x 27 cells
    press();
    release();
    ASSERT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{1, 1}}));
    setFields("32", "32");
    applyResolution();
    // This pixel is set directly, without a stroke, so the backup remains the one taken at 16 x
    // 16.
    picture().setPixel(20, 20, gfx::kBlack);
    editor_.undoButton().click();
    // The 16 x 16 backup from before the stroke covers (1, 1) but not (20, 20).
    EXPECT_EQ(nonWhite(picture()), (std::vector<std::pair<int, int>>{{20, 20}}));
}

}  // namespace
