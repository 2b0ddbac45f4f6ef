/*
 * Checks what assistive technology is told about the editor's controls and what it can do with
 * them. The helpers go from a control through its widget to Qt's accessible interface, then read a
 * text or trigger the press action. The tests change the editor by actions, mouse or keys and read
 * the roles, names, states and descriptions again, so these must follow the current state.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <string>

#include "tests/editor/EditorFixture.h"

namespace {

using Accessible = EditorTest;

// Qt keeps and owns the interface, so callers must not delete it.
QAccessibleInterface* of(ui::Control& c) {
    return QAccessible::queryAccessibleInterface(c.widget());
}

std::string text(ui::Control& c, QAccessible::Text t) {
    return of(c)->text(t).toStdString();
}

// A failed ASSERT here leaves only this helper; the calling test carries on and fails at its own
// checks.
void pressAction(ui::Control& c) {
    QAccessibleActionInterface* actions = of(c)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(Accessible, RolesTellWhatEachControlIs) {
    colour::ColourPicker& picker = editor_.colourPicker();
    struct Row {
        ui::Control* control;
        QAccessible::Role role;
    };
    for (const Row& row :
         {Row{&editor_.form(), QAccessible::Window}, Row{&editor_.canvas(), QAccessible::Canvas},
          Row{&editor_.toolImage(), QAccessible::Button},
          Row{&editor_.lineLamp().lamp(), QAccessible::StaticText},
          Row{&picker.spectrum(), QAccessible::Graphic},
          Row{&picker.whiteSwatch(), QAccessible::Button},
          Row{&picker.preview(), QAccessible::StaticText}, Row{&picker.panel(), QAccessible::Pane}})
        EXPECT_EQ(of(*row.control)->role(), row.role) << row.control->accessibleName();
}

TEST_F(Accessible, TheToolImageAndTheLampFollowTheLineTool) {
    ui::Control& tool = editor_.toolImage();
    ui::Control& lamp = editor_.lineLamp().lamp();
    EXPECT_EQ(text(tool, QAccessible::Name), "Инструмент: карандаш");
    EXPECT_FALSE(of(lamp)->state().checked);
    pressAction(tool);
    EXPECT_EQ(editor_.drawingTools().tool().toInteger(), 1);
    EXPECT_EQ(text(tool, QAccessible::Name), "Инструмент: линия");
    moveToCell(1, 1);
    // With the line tool one press and release only takes the start of the line, so the lamp stays
    // lit until the line ends.
    press();
    release();
    EXPECT_TRUE(of(lamp)->state().checked);
    EXPECT_EQ(text(lamp, QAccessible::Description), "Горит: начало линии взято, ждёт её конца");
    // Switching back draws the pending line and darkens the lamp.
    pressAction(tool);
    EXPECT_EQ(text(tool, QAccessible::Name), "Инструмент: карандаш");
    EXPECT_FALSE(of(lamp)->state().checked);
    EXPECT_EQ(text(lamp, QAccessible::Description), "Не горит: начала линии нет");
}

TEST_F(Accessible, ThePreviewAndTheCanvasCursorSayTheirColours) {
    colour::ColourPicker& picker = editor_.colourPicker();
    EXPECT_EQ(text(picker.preview(), QAccessible::Description),
              "#000000 (красный 0, зелёный 0, синий 0)");
    // The integer holds red in its low byte, 0xA56E3A, while the description writes red first, as
    // #3A6EA5.
    core::Value brown = core::Value::integer(gfx::rgb(0x3A, 0x6E, 0xA5));
    picker.setColour(brown);
    EXPECT_EQ(text(picker.preview(), QAccessible::Description),
              "#3A6EA5 (красный 58, зелёный 110, синий 165)");

    QWidget* canvas = canvasWidget();
    canvas->setFocus(Qt::TabFocusReason);
    // One step right and one down bring the cursor to cell (1 1).
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(text(editor_.canvas(), QAccessible::Description),
              "Клетка (1 1), цвет #FFFFFF (красный 255, зелёный 255, синий 255)");
    // Space paints the cell under the cursor with the picker's colour, which the next description
    // shows.
    QTest::keyClick(canvas, Qt::Key_Space);
    EXPECT_EQ(text(editor_.canvas(), QAccessible::Description),
              "Клетка (1 1), цвет #3A6EA5 (красный 58, зелёный 110, синий 165)");
    // An undo repaints the cell under the cursor; the canvas says so.
    editor_.undoButton().click();
    EXPECT_EQ(text(editor_.canvas(), QAccessible::Description),
              "Клетка (1 1), цвет #FFFFFF (красный 255, зелёный 255, синий 255)");
}

TEST_F(Accessible, PressActionsDoWhatAPressDoes) {
    colour::ColourPicker& picker = editor_.colourPicker();
    pressAction(picker.whiteSwatch());
    EXPECT_EQ(picker.currentColour().toInteger(), int(gfx::kWhite));
    pressAction(picker.blackSwatch());
    EXPECT_EQ(picker.currentColour().toInteger(), 0);
    // The spectrum's press picks at the pick point, the middle until it is moved.
    testing_support::click(picker.spectrum().widget(), 90, 55);
    // The colour from a real click is the measure for the press action below.
    const int middle = picker.currentColour().toInteger();
    // Black in between makes sure that the colour compared next comes from the action and is not
    // left over from the click.
    pressAction(picker.blackSwatch());
    pressAction(picker.spectrum());
    EXPECT_EQ(picker.currentColour().toInteger(), middle);
    // If the middle were black, an action that does nothing would pass the comparison above.
    EXPECT_NE(middle, 0);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the colour after it open.
    EXPECT_EQ(text(picker.spectrum(), QAccessible::Description).rfind("Точка (90 55): #", 0), 0u)
        << text(picker.spectrum(), QAccessible::Description);
}

}  // namespace
