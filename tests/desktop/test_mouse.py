"""The mouse on the canvas as the window system delivers it: which buttons count, a second
button during a stroke, and a press that no move has located."""

import unittest

from vepron import OPEN_DIALOG, TOOL_IMAGE, VepronTest, cell_centre

# Between the canvas and the picture panel: no control there.
BESIDE_THE_CANVAS = (527, 200)


class Buttons(VepronTest):
    def tool_image(self):
        left, top, _, _ = self.session.geometry(self.editor)
        x, y = TOOL_IMAGE
        return self.session.screenshot().crop((left + x - 21, top + y - 18, left + x + 21,
                                               top + y + 19))

    def test_side_buttons_neither_paint_nor_switch_the_tool(self):
        self.open_editor()
        s = self.session
        glyph = self.tool_image()
        for button in (8, 9):
            with self.subTest(button=button):
                self.paint(1, 1, button=button)
                s.click(self.editor, *TOOL_IMAGE, button=button)
        # The middle button counts, and with the pencil still the tool it paints a cell.
        self.paint(2, 1, button=2)
        self.wait_painted(2, 1)
        self.assert_white(1, 1)
        self.assertEqual(list(self.tool_image().getdata()), list(glyph.getdata()))

    def test_a_second_button_beside_the_canvas_does_not_end_the_stroke(self):
        self.open_editor()
        s = self.session
        s.move(self.editor, *cell_centre(1, 5))
        s.press(1)
        s.move(self.editor, *BESIDE_THE_CANVAS)
        s.press(3)
        s.release(3)
        s.move(self.editor, *cell_centre(3, 5))
        s.release(1)
        self.wait_painted(3, 5)
        self.assert_painted(1, 5)


class StalePress(VepronTest):
    def test_a_press_after_a_dialog_closed_over_the_canvas_paints_under_the_mouse(self):
        self.open_editor()
        s = self.session
        s.move(self.editor, *cell_centre(5, 10))
        s.key("ctrl+o")
        dialog = s.wait_window(OPEN_DIALOG)
        # A spot of the canvas that the dialog covers: the move goes to the dialog.
        dl, dt, dw, dh = s.geometry(dialog)
        el, et, _, _ = s.geometry(self.editor)
        column, row = 20, 20
        x, y = cell_centre(column, row)
        self.assertTrue(dl <= el + x < dl + dw and dt <= et + y < dt + dh, "dialog elsewhere")
        s.move(self.editor, x, y)
        s.key("Escape")
        s.wait_gone(OPEN_DIALOG)
        self.wait_active(self.editor)
        s.xdotool("click", 1)
        self.wait_painted(column, row)
        self.assert_white(5, 10)


if __name__ == "__main__":
    unittest.main()
