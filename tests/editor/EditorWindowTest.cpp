/*
 * Checks the editor window's layout, opening and closing, resolution, grid, status line, input
 * fields and keyboard handling. The tests act through the fixture's mouse and key helpers, then
 * read the result back from two bitmaps: the picture, with one pixel for a cell, and the canvas,
 * where those cells are drawn enlarged between grid lines. Grid checks compare the whole canvas
 * with line positions worked out from the canvas size of 515 x 440 and the resolution in the
 * fields.
 */
#include <QCursor>
#include <QStatusBar>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/editor/EditorFixture.h"
#include "ui/Dialogs.h"

namespace {

// Which canvas pixels are grid-coloured when the grid lines are at `xs` and `ys`; every other
// pixel must be white.
void expectGrid(const gfx::Bitmap& canvas, const std::set<int>& xs, const std::set<int>& ys,
                gfx::Color grid) {
    // Counts all mismatches, while the messages stop at five so that a wholly wrong canvas does
    // not flood the log.
    int wrong = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const bool line = xs.count(x) || ys.count(y);
            const gfx::Color want = line ? grid : gfx::kWhite;
            // The count goes up only when the pixel differs, because && skips its right side
            // otherwise; swapping the two halves would count matching pixels too.
            if (canvas.pixel(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << canvas.pixel(x, y);
        }
    EXPECT_EQ(wrong, 0);
}

// Multiples of step from 0 up to but not including below: every(16, 515) gives 0, 16, ... 512,
// which is 33 lines. The step must be positive, or the loop does not end.
std::set<int> every(int step, int below) {
    std::set<int> s;
    for (int p = 0; p < below; p += step)
        s.insert(p);
    return s;
}

TEST_F(EditorTest, IsBuiltWithItsLayout) {
    EXPECT_EQ(editor_.form().caption(), "Редактор иконок");
    EXPECT_TRUE(editor_.form().visible());
    EXPECT_EQ(editor_.canvas().width(), 515);
    EXPECT_EQ(editor_.canvas().height(), 440);
    EXPECT_EQ(editor_.canvas().left(), 5);
    EXPECT_EQ(editor_.canvas().top(), 15);
    EXPECT_EQ(editor_.xField().text(), "32");
    EXPECT_EQ(editor_.yField().text(), "32");
    EXPECT_EQ(editor_.xField().top(), 160);
    EXPECT_EQ(editor_.yField().top(), 190);
    EXPECT_EQ(editor_.applyButton().text(), "Установить разрешение");
    EXPECT_EQ(editor_.clearButton().text(), "Очистить");
    EXPECT_EQ(editor_.saveButton().text(), "Запись");
    EXPECT_EQ(editor_.loadButton().text(), "Загрузка");
    EXPECT_EQ(editor_.undoButton().text(), "Undo");
    EXPECT_EQ(editor_.toolImage().width(), 42);
    EXPECT_EQ(editor_.toolImage().height(), 37);
    EXPECT_EQ(editor_.toolImage().picture().width(), 32);
    EXPECT_FALSE(editor_.lineLamp().lit());
    EXPECT_LE(editor_.xLabel().width(), 20);

    // Nothing is covered by the status bar and nothing lies outside the client area.
    const int barTop = editor_.statusBar().top();
    // The bottom edge of these controls may touch the top of the status bar, and their right edge
    // the client width, but neither may pass it.
    for (ui::Control* c : std::vector<ui::Control*>{
             &editor_.undoButton(), &editor_.saveButton(), &editor_.loadButton(),
             &editor_.clearButton(), &editor_.canvas(), &editor_.colourPicker().panel()}) {
        EXPECT_LE(c->top() + c->height(), barTop);
        EXPECT_LE(c->left() + c->width(), editor_.form().clientWidth());
    }
}

// Every control the user can see tells assistive technology what it is and shows a Russian
// tip; only the status bar's own inner parts are left to Qt.
TEST_F(EditorTest, EveryControlHasANameAndARussianTip) {
    auto cyrillic = [](const QString& s) {
        // One letter between А and я is enough, so a tip may mix in Latin words or key names; ё
        // lies outside this range and does not count by itself.
        return std::any_of(s.begin(), s.end(),
                           [](QChar c) { return c.unicode() >= 0x410 && c.unicode() <= 0x44F; });
    };
    int checked = 0;
    for (QWidget* w : editor_.form().widget()->findChildren<QWidget*>()) {
        // Direct children of the status bar are skipped, while the bar itself is still checked if
        // it is visible.
        if (!w->isVisible() || w->parentWidget()->inherits("QStatusBar"))
            continue;
        ++checked;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " at " << w->x() << ", " << w->y();
        EXPECT_TRUE(cyrillic(w->toolTip())) << w->metaObject()->className() << " at " << w->x()
                                            << ", " << w->y() << ": " << w->toolTip().toStdString();
    }
    // Without a lower bound the test would pass if the search found no visible widget at all.
    EXPECT_GE(checked, 20);
}

// Return in X or Y does what "Установить разрешение" does.
TEST_F(EditorTest, ReturnInAFieldSetsTheResolution) {
    for (ui::DigitEdit* field : {&editor_.xField(), &editor_.yField()}) {
        // A black dot that must be gone afterwards: it tells a fresh white picture from an old one
        // that was merely cropped to 8 x 4.
        picture().setPixel(0, 0, gfx::kBlack);
        setFields("8", "4");
        QTest::keyClick(field->widget(), Qt::Key_Return);
        EXPECT_EQ(picture().width(), 8);
        EXPECT_EQ(picture().height(), 4);
        EXPECT_EQ(picture().pixel(0, 0), gfx::kWhite);
        // A copy, since the button click below redraws the canvas it is compared with.
        const gfx::Bitmap byReturn = canvasBitmap();
        applyResolution();
        EXPECT_TRUE(canvasBitmap() == byReturn);
        setFields("32", "32");
        // Return and the keypad's Enter are separate key codes in Qt, so both are tried.
        QTest::keyClick(field->widget(), Qt::Key_Enter);
        EXPECT_EQ(picture().width(), 32);
    }
}

TEST_F(EditorTest, OpeningShowsAWhitePictureAndTheDefaultGrid) {
    EXPECT_EQ(picture().width(), 32);
    EXPECT_EQ(picture().height(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(picture().pixel(x, y), gfx::kWhite);
    expectGrid(canvasBitmap(), every(16, 515), every(13, 440), gridColour());
}

TEST_F(EditorTest, OpeningAgainResetsThePictureButKeepsOneWindow) {
    moveToCell(2, 2);
    press();
    release();
    ASSERT_NE(picture().pixel(2, 2), gfx::kWhite);
    open();
    EXPECT_EQ(picture().pixel(2, 2), gfx::kWhite);
    expectGrid(canvasBitmap(), every(16, 515), every(13, 440), gridColour());
    // A second opening reuses the form the owner already has; a new one would make this 2.
    EXPECT_EQ(owner_.ownedForms().size(), 1u);
}

TEST_F(EditorTest, SetResolutionResizesThePictureAndRedrawsTheGrid) {
    setFields("10", "20");
    applyResolution();
    EXPECT_EQ(picture().width(), 10);
    EXPECT_EQ(picture().height(), 20);
    // Cell sizes are whole divisions of the canvas: 515 div 10 is 51 and 440 div 20 is 22. Lines
    // then fall at 0, 51, ... 510 across and at 0, 22, ... 418 down.
    EXPECT_EQ(editor_.cellSize().cellWidth().toInteger(), 51);
    EXPECT_EQ(editor_.cellSize().cellHeight().toInteger(), 22);
    expectGrid(canvasBitmap(), every(51, 515), every(22, 440), gridColour());
}

TEST_F(EditorTest, OneColumnSpansTheCanvas) {
    setFields("1", "32");
    applyResolution();
    EXPECT_EQ(editor_.cellSize().cellWidth().toInteger(), 515);
    // With a cell 515 wide the next vertical line would be at 515, one past the last pixel, so the
    // line at 0 stands alone.
    expectGrid(canvasBitmap(), {0}, every(13, 440), gridColour());
}

// No columns means no cell width, which is null rather than 0, and the grid loses its horizontal
// lines as well although Y still says 32. A valid resolution afterwards has to bring the picture
// back.
TEST_F(EditorTest, AnEmptyFieldGivesAZeroWidePictureAndNoGrid) {
    setFields("", "32");
    applyResolution();
    EXPECT_EQ(picture().width(), 0);
    EXPECT_TRUE(editor_.cellSize().cellWidth().isNull());
    expectGrid(canvasBitmap(), {}, {}, gridColour());
    setFields("32", "32");
    applyResolution();
    EXPECT_EQ(picture().width(), 32);
    EXPECT_EQ(picture().height(), 32);
}

TEST_F(EditorTest, TheStatusLineShowsTheCellUnderTheMouse) {
    moveTo(100, 50);
    EXPECT_EQ(editor_.statusBar().text(), "(6 3)");
    // 514 div 16 is 32 and 439 div 13 is 33, both past the last picture cell, 31. The status line
    // reports cells in the leftover strip at the right and bottom edges too.
    moveTo(514, 439);
    EXPECT_EQ(editor_.statusBar().text(), "(32 33)");
    // A pixel on a grid line belongs to the cell that starts there: 16 div 16 is 1.
    moveTo(16, 0);
    EXPECT_EQ(editor_.statusBar().text(), "(1 0)");
}

TEST_F(EditorTest, FieldsRefuseWhatIsNotADigitOrPastTheLimit) {
    auto* x = static_cast<QLineEdit*>(editor_.xField().widget());
    x->setFocus();
    x->setCursorPosition(1);
    QTest::keyClicks(x, "q");
    EXPECT_EQ(editor_.xField().text(), "32");
    EXPECT_EQ(x->cursorPosition(), 1);
    x->selectAll();
    // Text inserted in one piece is refused whole if it holds a letter; the digits 12 are not
    // kept, and the selected 32 is not lost.
    x->insert("12a");
    EXPECT_EQ(editor_.xField().text(), "32");
    setField(editor_.xField(), "256");
    EXPECT_EQ(editor_.xField().text(), "256");
    QTest::keyClicks(x, "0");
    EXPECT_EQ(editor_.xField().text(), "256");
    setField(editor_.yField(), "221");
    // The limit is checked as each digit arrives: 2 and 22 are taken, and 221 would pass 220, so
    // the last digit is dropped.
    EXPECT_EQ(editor_.yField().text(), "22");
}

// A digit put back for going past the limit says so in the status line.
TEST_F(EditorTest, ADigitPastTheLimitSaysWhyItDidNotTake) {
    const struct {
        ui::DigitEdit& field;
        const char* typed;
        const char* kept;
        const char* said;
    } cases[] = {
        {editor_.xField(), "300", "30", "X: не больше 256 столбцов"},
        {editor_.yField(), "2215", "22", "Y: не больше 220 строк"},
    };
    for (const auto& c : cases) {
        // Puts a cell position in the status line first, so the message has to replace it, on the
        // second pass as well.
        moveTo(100, 50);
        auto* line = static_cast<QLineEdit*>(c.field.widget());
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, c.typed);
        EXPECT_EQ(c.field.text(), c.kept);
        EXPECT_EQ(editor_.statusBar().text(), c.said);
    }
}

// After a new resolution the status line shows no cell of the old grid: the cell under the
// mouse in the new grid, or nothing while the mouse is off the canvas.
TEST_F(EditorTest, TheStatusLineFollowsANewResolution) {
    moveTo(514, 439);
    ASSERT_EQ(editor_.statusBar().text(), "(32 33)");
    // Moves the actual cursor rather than sending an event, so nothing but the new resolution can
    // change the status line.
    QCursor::setPos(0, 0);
    setFields("10", "10");
    applyResolution();
    EXPECT_EQ(editor_.statusBar().text(), "");
    QCursor::setPos(canvasWidget()->mapToGlobal(QPoint(514, 439)));
    setFields("4", "4");
    applyResolution();
    EXPECT_EQ(editor_.statusBar().text(), "(4 3)");  // 514 div 128, 439 div 110
    // The cursor is still over the canvas here, but a grid without columns has no cell to name.
    setFields("", "4");
    applyResolution();
    EXPECT_EQ(editor_.statusBar().text(), "");
}

TEST_F(EditorTest, ClearGivesAWhitePictureAndAFreshGrid) {
    moveToCell(3, 4);
    press();
    release();
    setFields("20", "20");
    // Clear takes its size from the fields, though the resolution button was not pressed: 515 div
    // 20 gives cells 25 wide and 440 div 20 gives 22 high.
    editor_.clearButton().click();
    EXPECT_EQ(picture().width(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(picture().pixel(x, y), gfx::kWhite);
    expectGrid(canvasBitmap(), every(25, 515), every(22, 440), gridColour());
}

TEST_F(EditorTest, ClosingOnlyHidesAndKeepsTheState) {
    moveToCell(1, 1);
    press();
    release();
    // Closing keeps the painted dot; it is the next opening that resets the picture.
    editor_.form().close();
    EXPECT_FALSE(editor_.form().visible());
    EXPECT_TRUE(owner_.visible());
    EXPECT_NE(picture().pixel(1, 1), gfx::kWhite);
}

}  // namespace

namespace {

// Number of painted cells, as the picture has one pixel for a cell; a picture without pixels gives
// 0.
int nonWhiteCount(const gfx::Bitmap& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != gfx::kWhite;
    return n;
}

}  // namespace

TEST_F(EditorTest, AClickOnTheCanvasLeavesNoButtonForSpaceOrEnterToPress) {
    for (ui::Button* button : {&editor_.clearButton(), &editor_.applyButton()}) {
        // Gives the button the focus first, the state in which Space or Enter would press it.
        QTest::mouseClick(button->widget(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), button->widget());
        QTest::mouseClick(canvasWidget(), Qt::LeftButton, {}, QPoint(6 * 16 + 8, 3 * 13 + 6));
        ASSERT_EQ(nonWhiteCount(picture()), 1);
        EXPECT_EQ(QApplication::focusWidget(), canvasWidget());
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget(), key);
        // Had a key reached either button, the picture would have been reset and the count would
        // be 0.
        EXPECT_EQ(nonWhiteCount(picture()), 1);
        // Removes the dot so that the next pass starts from a white picture and can count to 1
        // again.
        editor_.clearButton().click();
    }
}

TEST_F(EditorTest, TheEditorsKeysActWhereverTheFocusIs) {
    std::vector<std::string> dialogs;
    // Returning no name cancels the dialog, so the shortcuts are recorded by title while no file
    // is read or written.
    ui::setFileDialogAnswerer([&](const ui::FileDialogSettings& s) {
        dialogs.push_back(s.title);
        return std::optional<std::string>();
    });
    for (ui::DigitEdit* field : {&editor_.yField(), &editor_.xField()}) {
        // Typed text gives the field an undo history of its own, which must not take the key.
        setField(*field, "16");
        // The typed 16 has not been applied, so the grid is still the default one and the cell's
        // centre is where the fixture expects it.
        moveToCell(2, 2);
        testing_support::click(canvasWidget(), 2 * 16 + 8, 2 * 13 + 6);
        ASSERT_EQ(nonWhiteCount(picture()), 1);
        auto* line = static_cast<QLineEdit*>(field->widget());
        line->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), line);
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Z takes back the dot on the canvas and leaves the text typed in the focused field
        // alone.
        EXPECT_EQ(nonWhiteCount(picture()), 0);
        EXPECT_EQ(field->text(), "16");
        QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_O, Qt::ControlModifier);
        setField(*field, "32");
    }
    // The answerer refers to the local dialogs list, so it must be removed before the test
    // returns.
    ui::setFileDialogAnswerer(nullptr);
    // Two titles from each of the two passes, in the order the keys were sent.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Save Dialog", "Open Dialog", "Save Dialog",
                                                 "Open Dialog"}));
}
