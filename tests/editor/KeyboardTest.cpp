/*
 * Drives the drawing editor from the keyboard and checks what a user would see: the tab order,
 * painting and lines on the canvas, the cursor mark, and colour picking on the spectrum and
 * swatches. The widest test plays one session by mouse on the fixture's editor and by keys on a
 * second one, then compares snapshots of both. Canvas steps build on each other, because a key
 * moves the cursor from wherever the last key or press left it.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/editor/EditorFixture.h"

namespace {

using Keyboard = EditorTest;

// The controls that Tab visits, in order, starting at the Y field.
std::vector<QWidget*> tabChain(QWidget* first) {
    std::vector<QWidget*> chain;
    QWidget* w = first;
    // The focus chain is a ring, so the walk ends when it comes back to its start; the do-while
    // form lets the first widget be judged too.
    do {
        // The ring also holds widgets that Tab passes over: those without the tab bit in their
        // policy, hidden ones, and the window itself. Visibility is asked relative to the window,
        // so the answer does not depend on the window being on screen.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(first->window()) && !w->isWindow())
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != first);
    return chain;
}

TEST_F(Keyboard, TheCanvasComesAfterTheFieldsAndTheOtherNewStopsWhereTheyStand) {
    colour::ColourPicker& picker = editor_.colourPicker();
    const std::vector<QWidget*> expected{
        editor_.yField().widget(),
        editor_.xField().widget(),
        canvasWidget(),
        editor_.applyButton().widget(),
        picker.spectrum().widget(),
        picker.redBar().widget(),
        picker.greenBar().widget(),
        picker.blueBar().widget(),
        picker.blackSwatch().widget(),
        picker.whiteSwatch().widget(),
        editor_.clearButton().widget(),
        editor_.saveButton().widget(),
        editor_.loadButton().widget(),
        editor_.toolImage().widget(),
        editor_.undoButton().widget(),
    };
    // Comparing whole lists fails on a stop that is missing, extra or out of place, so a new
    // control that takes Tab must be entered above at its position.
    EXPECT_EQ(tabChain(editor_.yField().widget()), expected);
}

// What a session leaves behind, as the user can see it.
struct Outcome {
    std::vector<gfx::Color> picture;
    std::vector<gfx::Color> canvas;
    std::string status;
    bool lamp;
    int tool;
    int colour;
    bool operator==(const Outcome&) const = default;
};

// Copies the pixels of both bitmaps into plain vectors, so a snapshot stays as it was while the
// editor is driven further.
Outcome outcomeOf(editor::EditorWindow& e) {
    Outcome o;
    const gfx::Bitmap& p = e.picturePanel().bitmap();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            o.picture.push_back(p.pixel(x, y));
    const gfx::Bitmap& c = e.canvas().bitmap();
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            o.canvas.push_back(c.pixel(x, y));
    o.status = e.statusBar().text();
    o.lamp = e.lineLamp().lit();
    o.tool = e.drawingTools().tool().toInteger();
    o.colour = e.colourPicker().currentColour().toInteger();
    return o;
}

// Sends the keys straight to the given widget, whether or not it has the focus. Each round is a
// full press and release, so three rounds are three taps and not one held key.
void key(QWidget* w, Qt::Key k, int times = 1) {
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, k);
}

TEST_F(Keyboard, KeysPaintDrawLinesAndUndoExactlyAsTheMouseDoes) {
    // The same session by mouse on this editor and by keys on a second one, built as the
    // program builds it.
    core::setDelivery(false);
    // The form is declared first because the window is built on it and must be destroyed before
    // it.
    ui::Form keyOwner;
    editor::EditorWindow keyed(keyOwner);
    core::setDelivery(true);
    keyOwner.show();
    core::Value none;
    keyed.openIn.fire(none);

    // By mouse.
    moveToCell(2, 1);
    press();
    release();
    moveToCell(4, 3);
    press();
    moveToCell(5, 3, Qt::LeftButton);
    moveToCell(6, 3, Qt::LeftButton);
    release();
    testing_support::click(editor_.colourPicker().whiteSwatch().widget(), 3, 3);
    testing_support::click(editor_.colourPicker().blackSwatch().widget(), 3, 3);
    testing_support::click(editor_.toolImage().widget(), 5, 5);
    // With the line tool on, the press at (0, 5) starts a line and the one at (3, 8) ends it. The
    // undo takes that line back, and the press at (1, 9) leaves a new one pending.
    moveToCell(0, 5);
    press();
    release();
    moveToCell(3, 8);
    press();
    release();
    editor_.undoButton().click();
    moveToCell(1, 9);
    press();
    release();

    // By keys: the canvas is tabbed into at its first cell.
    QWidget* canvas = keyed.canvas().widget();
    canvas->setFocus(Qt::TabFocusReason);
    // From (0, 0), two right and one down give (2, 1); two right and two down more give (4, 3),
    // the cells the mouse pressed.
    key(canvas, Qt::Key_Right, 2);
    key(canvas, Qt::Key_Down);
    key(canvas, Qt::Key_Space);
    key(canvas, Qt::Key_Right, 2);
    key(canvas, Qt::Key_Down, 2);
    // Space stays down across the two moves, which matches the mouse drag; key() would release it
    // at once and leave (5, 3) and (6, 3) unpainted.
    QTest::keyPress(canvas, Qt::Key_Space);
    key(canvas, Qt::Key_Right, 2);
    QTest::keyRelease(canvas, Qt::Key_Space);
    key(keyed.colourPicker().whiteSwatch().widget(), Qt::Key_Space);
    key(keyed.colourPicker().blackSwatch().widget(), Qt::Key_Space);
    key(keyed.toolImage().widget(), Qt::Key_Space);
    // Home clears the column and keeps row 3, so two down reach (0, 5). Three right and three down
    // then reach (3, 8), where Return ends the line that Enter began.
    key(canvas, Qt::Key_Home);
    key(canvas, Qt::Key_Down, 2);
    key(canvas, Qt::Key_Enter);
    key(canvas, Qt::Key_Right, 3);
    key(canvas, Qt::Key_Down, 3);
    key(canvas, Qt::Key_Return);
    key(keyed.undoButton().widget(), Qt::Key_Space);
    key(canvas, Qt::Key_Left, 2);
    key(canvas, Qt::Key_Down);
    key(canvas, Qt::Key_Space);

    const Outcome byMouse = outcomeOf(editor_);
    const Outcome byKeys = outcomeOf(keyed);
    EXPECT_EQ(byMouse.picture, byKeys.picture);
    EXPECT_TRUE(byMouse.canvas == byKeys.canvas);
    EXPECT_EQ(byMouse.status, byKeys.status);
    EXPECT_EQ(byMouse.lamp, byKeys.lamp);
    EXPECT_EQ(byMouse.tool, byKeys.tool);
    EXPECT_EQ(byMouse.colour, byKeys.colour);
    // And the session did something: the two pencil cells, the held stroke, a pending line.
    EXPECT_EQ(byKeys.status, "(1 9)");
    EXPECT_TRUE(byKeys.lamp);
    const gfx::Bitmap& p = keyed.picturePanel().bitmap();
    for (auto [c, r] : std::vector<std::pair<int, int>>{{2, 1}, {4, 3}, {5, 3}, {6, 3}})
        EXPECT_EQ(p.pixel(c, r), gfx::kBlack) << c << " " << r;
    EXPECT_EQ(p.pixel(0, 5), gfx::kWhite) << "the undone line";
}

TEST_F(Keyboard, TheCursorStartsAtTheLastPressAndTheEdgeKeysReachTheGridsEdges) {
    QWidget* canvas = canvasWidget();
    canvas->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(editor_.statusBar().text(), "(0 0)") << "the first cell before any press";
    // The press takes the cursor to (6, 3), so the first Right below must give (7 3) and not (1
    // 0).
    moveToCell(6, 3);
    press();
    release();
    canvas->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        const char* status;
    };
    // The steps share one cursor, so their order matters. On the 32 x 32 grid, Right at column 31
    // and Down at row 31 stay put.
    for (const Step& step :
         {Step{Qt::Key_Right, "(7 3)"}, Step{Qt::Key_End, "(31 3)"}, Step{Qt::Key_Right, "(31 3)"},
          Step{Qt::Key_PageDown, "(31 31)"}, Step{Qt::Key_Down, "(31 31)"},
          Step{Qt::Key_Home, "(0 31)"}, Step{Qt::Key_PageUp, "(0 0)"}, Step{Qt::Key_Up, "(0 0)"}}) {
        key(canvas, step.key);
        EXPECT_EQ(editor_.statusBar().text(), step.status) << QTest::toString(step.key);
    }
    // A smaller grid keeps the cursor inside it.
    setFields("8", "8");
    applyResolution();
    key(canvas, Qt::Key_End);
    key(canvas, Qt::Key_PageDown);
    EXPECT_EQ(editor_.statusBar().text(), "(7 7)");
    // Painting shows that the cursor's cell is a real picture pixel: 7 is the last index in a grid
    // of 8.
    key(canvas, Qt::Key_Space);
    EXPECT_EQ(picture().pixel(7, 7), gfx::kBlack);
}

TEST_F(Keyboard, TheCursorIsAMarkOnlyWhileKeysDriveTheFocusedCanvas) {
    QWidget* canvas = canvasWidget();
    moveToCell(3, 3);
    press();
    release();
    // What the window system does with a click on the canvas.
    canvas->setFocus(Qt::MouseFocusReason);
    const std::vector<gfx::Color> before = outcomeOf(editor_).canvas;
    EXPECT_FALSE(editor_.canvas().cursorMarked()) << "a click takes the focus, no key yet";
    key(canvas, Qt::Key_Right);
    EXPECT_TRUE(editor_.canvas().cursorMarked());
    EXPECT_EQ(editor_.canvas().cursorCell(), (std::pair{4, 3}));
    EXPECT_TRUE(outcomeOf(editor_).canvas == before) << "the bitmap never holds the mark";
    moveToCell(9, 9);
    EXPECT_FALSE(editor_.canvas().cursorMarked()) << "the mouse moved last";
    key(canvas, Qt::Key_Left);
    EXPECT_TRUE(editor_.canvas().cursorMarked());
    editor_.xField().widget()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(editor_.canvas().cursorMarked()) << "the focus left";
}

TEST_F(Keyboard, ALetGoKeyEndsTheStrokeWhenTheFocusLeaves) {
    QWidget* canvas = canvasWidget();
    canvas->setFocus(Qt::TabFocusReason);
    QTest::keyPress(canvas, Qt::Key_Space);
    // The focus goes while Space is still down, and no release is ever sent to the canvas.
    editor_.xField().widget()->setFocus(Qt::TabFocusReason);
    canvas->setFocus(Qt::TabFocusReason);
    // The cursor moves to (1, 0). Were the stroke still open, this move would paint that cell as
    // well.
    key(canvas, Qt::Key_Right);
    EXPECT_EQ(picture().pixel(0, 0), gfx::kBlack);
    EXPECT_EQ(picture().pixel(1, 0), gfx::kWhite);
}

TEST_F(Keyboard, KeysDoNothingOnACanvasWithoutCells) {
    setFields("0", "8");
    applyResolution();
    QWidget* canvas = canvasWidget();
    canvas->setFocus(Qt::TabFocusReason);
    key(canvas, Qt::Key_Right);
    key(canvas, Qt::Key_Space);
    key(canvas, Qt::Key_Enter);
    EXPECT_EQ(picture().width(), 0);
    EXPECT_FALSE(editor_.canvas().cursorMarked());
}

TEST_F(Keyboard, TheSpectrumsPickPointPicksWhatAPressThereWould) {
    colour::ColourPicker& picker = editor_.colourPicker();
    QWidget* spectrum = picker.spectrum().widget();
    testing_support::click(spectrum, 100, 50);
    const int byMouse = picker.currentColour().toInteger();
    testing_support::click(spectrum, 10, 10);
    // Guards the comparison further down: if both points had the same colour, picking by key could
    // pass without changing anything.
    ASSERT_NE(picker.currentColour().toInteger(), byMouse);
    // The pick point starts at the last press; the keys take it to (100, 50).
    spectrum->setFocus(Qt::TabFocusReason);
    // Each tap moves the pick point by one pixel: 10 + 90 = 100 across and 10 + 40 = 50 down.
    key(spectrum, Qt::Key_Right, 90);
    key(spectrum, Qt::Key_Down, 40);
    EXPECT_EQ(picker.spectrum().pickPoint(), (std::pair{100, 50}));
    key(spectrum, Qt::Key_Space);
    EXPECT_EQ(picker.currentColour().toInteger(), byMouse);
    EXPECT_EQ(picker.redBar().position(), gfx::redOf(byMouse));
    key(spectrum, Qt::Key_End);
    key(spectrum, Qt::Key_PageDown);
    EXPECT_EQ(picker.spectrum().pickPoint(), (std::pair{179, 109}));
    key(spectrum, Qt::Key_Home);
    key(spectrum, Qt::Key_PageUp);
    EXPECT_EQ(picker.spectrum().pickPoint(), (std::pair{0, 0}));

    key(picker.whiteSwatch().widget(), Qt::Key_Space);
    EXPECT_EQ(picker.currentColour().toInteger(), int(gfx::kWhite));
    key(picker.blackSwatch().widget(), Qt::Key_Return);
    EXPECT_EQ(picker.currentColour().toInteger(), 0);
}

}  // namespace
