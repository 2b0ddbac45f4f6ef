"""Saving and loading through the real file dialogs, typed into as a user would."""

import os
import unittest

from PIL import Image

from desktop import wait_until
from vepron import (APPLY, CLEAR, EDITOR, EDITOR_BUTTON, LAUNCHER, LOAD, OPEN_DIALOG, PROGRAM,
                    SAVE, SAVE_DIALOG, X_FIELD, VepronTest)


class SaveDialog(VepronTest):
    def test_enter_on_the_preset_filters_and_a_typed_name_is_saved(self):
        self.open_editor()
        s = self.session
        self.paint(0, 0)
        self.wait_painted(0, 0)
        s.click(self.editor, *SAVE)
        s.wait_window(SAVE_DIALOG)
        s.key("Return")
        # Any other pattern filters too.
        s.key("ctrl+a")
        s.type("h?use.*")
        s.key("Return")
        s.key("ctrl+a")
        s.type("house.ico")
        s.key("Return")
        s.wait_gone(SAVE_DIALOG)
        self.wait_active(self.editor, "the editor to get the focus back")
        saved = self.file("house.ico")
        wait_until(lambda: os.path.exists(saved), "the saved icon")
        self.assertEqual(sorted(os.listdir(s.workdir)), ["house.ico"])
        self.assertEqual(os.path.getsize(saved), 4286)
        with Image.open(saved) as icon:
            picture = icon.convert("RGBA")
        self.assertEqual(picture.size, (32, 32))
        self.assertEqual(picture.getpixel((0, 0)), (0, 0, 0, 255))
        self.assertEqual(picture.getpixel((1, 0))[3], 0)


class EmptyPicture(VepronTest):
    def test_saving_no_columns_writes_nothing_and_the_box_gives_the_focus_back(self):
        self.open_editor()
        s = self.session
        s.click(self.editor, *X_FIELD)
        s.key("ctrl+a")
        s.key("0")
        s.click(self.editor, *APPLY)
        s.click(self.editor, *SAVE)
        s.wait_window(SAVE_DIALOG)
        s.key("ctrl+a")
        s.type("empty.ico")
        s.key("Return")
        s.wait_gone(SAVE_DIALOG)
        # The error box has the program's name, like the launcher.
        box = wait_until(lambda: [w for w in s.find_windows(LAUNCHER) if w != self.launcher],
                         "the error box")[0]
        self.wait_active(box, "the error box to take the focus")
        self.assertEqual(os.listdir(s.workdir), [])
        s.key("Return")
        wait_until(lambda: box not in s.find_windows(LAUNCHER), "the error box to close")
        self.wait_active(self.editor, "the editor to get the focus back")
        self.assertEqual(os.listdir(s.workdir), [])


class OpenDialog(VepronTest):
    def test_enter_on_the_preset_keeps_the_dialog_and_a_typed_name_loads(self):
        Image.new("RGB", (4, 3), (0, 0, 0)).save(self.file("dark.bmp"), "BMP")
        self.open_editor()
        s = self.session
        self.assert_white(3, 2)
        s.click(self.editor, *LOAD)
        s.wait_window(OPEN_DIALOG)
        s.key("Return")
        s.key("ctrl+a")
        s.type("*.bmp")
        s.key("Return")
        s.key("ctrl+a")
        s.type("dark.bmp")
        s.key("Return")
        s.wait_gone(OPEN_DIALOG)
        self.wait_active(self.editor, "the editor to get the focus back")
        self.wait_painted(3, 2)
        self.assert_white(4, 2)
        self.assert_white(3, 3)


class DialogFolder(VepronTest):
    def test_the_dialogs_start_in_the_working_folder_then_where_the_last_one_went(self):
        # The program runs in a folder with a Cyrillic name, which goes to the system as UTF-16
        # on Windows and as UTF-8 elsewhere.
        folder = self.file("картинки")
        os.makedirs(os.path.join(folder, "sub"))
        s = self.session
        s.launch([PROGRAM], cwd=folder)
        self.launcher = s.wait_window(LAUNCHER)
        s.click(self.launcher, *EDITOR_BUTTON)
        self.editor = s.wait_window(EDITOR)
        self.wait_active(self.editor)
        self.paint(0, 0)
        self.wait_painted(0, 0)
        s.click(self.editor, *SAVE)
        s.wait_window(SAVE_DIALOG)
        s.key("ctrl+a")
        s.type("sub/house.ico")
        s.key("Return")
        s.wait_gone(SAVE_DIALOG)
        saved = os.path.join(folder, "sub", "house.ico")
        wait_until(lambda: os.path.exists(saved), "the saved icon")
        s.click(self.editor, *CLEAR)
        self.wait_white(0, 0)
        # The bare name is found in the folder the save dialog went to.
        s.click(self.editor, *LOAD)
        s.wait_window(OPEN_DIALOG)
        s.key("ctrl+a")
        s.type("house.ico")
        s.key("Return")
        s.wait_gone(OPEN_DIALOG)
        self.wait_painted(0, 0)
        self.assert_white(1, 0)


if __name__ == "__main__":
    unittest.main()
