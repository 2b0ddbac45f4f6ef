"""Keys in the editor: a button left behind is never pressed by Space or Enter, and Ctrl+Z is
the picture's Undo wherever the focus is."""

import unittest

from desktop import is_dark, is_light
from vepron import (APPLY, CANVAS, CLEAR, OPEN_DIALOG, SAVE_DIALOG, UNDO, X_FIELD, Y_FIELD,
                    VepronTest)


class KeysAfterAButton(VepronTest):
    def test_space_and_enter_after_a_button_click_keep_the_drawing(self):
        self.open_editor()
        s = self.session
        row = 0
        for name, button in (("Очистить", CLEAR), ("Установить разрешение", APPLY),
                             ("Undo", UNDO)):
            for key in ("space", "Return"):
                with self.subTest(button=name, key=key):
                    row += 2
                    s.click(self.editor, *CLEAR)
                    s.click(self.editor, *button)
                    self.paint(2, row)
                    self.wait_painted(2, row)
                    s.key(key)
                    # Keys and clicks are handled in order: once this later cell shows, the key
                    # has had its effect.
                    self.paint(3, row)
                    self.wait_painted(3, row)
                    self.assert_painted(2, row)


class UndoKey(VepronTest):
    def test_ctrl_z_undoes_the_picture_with_the_focus_where_it_starts(self):
        self.open_editor()
        s = self.session
        # The focus starts in a field: the key must still undo the stroke, even when a click
        # puts the focus back into that field.
        self.paint(4, 4)
        self.wait_painted(4, 4)
        s.key("ctrl+z")
        self.wait_white(4, 4)
        self.paint(5, 5)
        self.wait_painted(5, 5)
        s.click(self.editor, *Y_FIELD)
        s.key("ctrl+z")
        self.wait_white(5, 5)

    def test_ctrl_z_in_a_field_keeps_the_typed_number(self):
        self.open_editor()
        s = self.session
        s.click(self.editor, *X_FIELD)
        s.key("ctrl+a")
        s.type("16")
        s.key("ctrl+z")
        s.click(self.editor, *APPLY)
        # 515 div 16 = 32: a grid line at x = 32 and none at x = 16, where 32 columns put one.
        s.wait_pixel(self.editor, CANVAS[0] + 32, CANVAS[1] + 100, is_dark,
                     "the grid of 16 columns")
        self.assertTrue(is_light(s.pixel(self.editor, CANVAS[0] + 16, CANVAS[1] + 100)))


class RussianLayout(VepronTest):
    def test_the_shortcuts_work_with_no_latin_group(self):
        s = self.session
        s.run(["setxkbmap", "-display", s.display, "ru"])
        self.assertNotIn("us", s.run(["setxkbmap", "-display", s.display, "-query"]).split())
        self.open_editor()
        # The keys that say Z, S and O in the US layout; xdotool sends them by their Russian
        # names, which the layout holds, so no Latin key is borrowed for them.
        self.paint(4, 4)
        self.wait_painted(4, 4)
        s.key("ctrl+Cyrillic_ya")
        self.wait_white(4, 4)
        for keys, title in (("ctrl+Cyrillic_yeru", SAVE_DIALOG), ("ctrl+Cyrillic_shcha", OPEN_DIALOG)):
            with self.subTest(keys=keys):
                s.key(keys)
                s.wait_window(title, timeout=5)
                s.key("Escape")
                s.wait_gone(title)
                self.wait_active(self.editor)


if __name__ == "__main__":
    unittest.main()
