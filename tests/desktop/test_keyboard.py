"""Keys in the editor: a button left behind is never pressed by Space or Enter, Ctrl+Z is the
picture's Undo wherever the focus is, and a whole icon can be made without the mouse."""

import os
import unittest

from PIL import Image

from desktop import is_dark, is_light, wait_until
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


class KeyboardOnly(VepronTest):
    def tab(self, times=1):
        for _ in range(times):
            self.session.key("Tab")

    def test_an_icon_made_and_saved_without_the_mouse(self):
        # Not one pointer event: the pointer stays where the server put it.
        s = self.session
        self.open_editor_by_keys()
        # The focus starts in the Y field; 8 x 8, applied with Return from the X field.
        s.key("ctrl+a")
        s.type("8")
        self.tab()
        s.key("ctrl+a")
        s.type("8")
        s.key("Return")
        # 515 div 8 = 64: the grid of 8 columns has a line at x = 64.
        s.wait_pixel(self.editor, CANVAS[0] + 64, CANVAS[1] + 100, is_dark, "the 8 x 8 grid")
        self.tab()  # the canvas, its cursor at the first cell
        s.key("Right", "Right", "space", "Down", "space")  # pencil cells (2 0) and (2 1)
        # A stroke with Space held along (2 1) .. (4 1), then undone.
        s.xdotool("keydown", "space")
        s.key("Right", "Right")
        s.xdotool("keyup", "space")
        s.key("ctrl+z")
        # Red from the red bar, the line tool from the tool image.
        self.tab(3)  # Установить разрешение, the spectrum, the red bar
        s.key("End")
        self.tab(8)  # green, blue, black, white, Очистить, Запись, Загрузка, the tool image
        s.key("space")
        self.tab(4)  # Undo, Y, X, the canvas
        # The line from (0 5) to (4 5), without its end cell.
        s.key("Home", "Down", "Down", "Down", "Down", "Return")
        s.key("Right", "Right", "Right", "Right", "Return")
        # The black swatch, the pencil again, and (7 7) in black.
        self.tab(6)  # Установить разрешение, the spectrum, red, green, blue, black
        s.key("space")
        self.tab(5)  # white, Очистить, Запись, Загрузка, the tool image
        s.key("space")
        self.tab(4)
        s.key("End", "Next", "space")
        # Each cell is 64 x 55 pixels now.
        s.wait_pixel(self.editor, CANVAS[0] + 7 * 64 + 32, CANVAS[1] + 7 * 55 + 27, is_dark,
                     "cell (7 7) painted")

        s.key("ctrl+s")
        s.wait_window(SAVE_DIALOG)
        s.key("ctrl+a")
        s.type("keys.ico")
        s.key("Return")
        s.wait_gone(SAVE_DIALOG)
        saved = self.file("keys.ico")
        wait_until(lambda: os.path.exists(saved), "the saved icon")
        with Image.open(saved) as icon:
            picture = icon.convert("RGBA")
        self.assertEqual(picture.size, (8, 8))
        black, red, hole = (0, 0, 0, 255), (255, 0, 0, 255), None
        expected = {(2, 0): black, (2, 1): black, (7, 7): black,
                    (0, 5): red, (1, 5): red, (2, 5): red, (3, 5): red}
        for y in range(8):
            for x in range(8):
                pixel = picture.getpixel((x, y))
                want = expected.get((x, y), hole)
                with self.subTest(pixel=(x, y)):
                    if want is hole:
                        # White in the picture: transparent in the icon.
                        self.assertEqual(pixel[3], 0, pixel)
                    else:
                        self.assertEqual(pixel, want)


if __name__ == "__main__":
    unittest.main()
