"""The editor as a window among others: owned by the launcher, given the focus back after each
of its dialogs, and gone with the launcher however long the session was."""

import subprocess
import time
import unittest

from PIL import Image

from desktop import is_dark, wait_until
from vepron import (CANVAS, EDITOR, EDITOR_BUTTON, LAUNCHER, LAUNCHER_FREE_SPOT, LOAD, OPEN_DIALOG,
                    SAVE, SAVE_DIALOG, VepronTest)

COLOUR_DIALOG = "Точный цвет"
PREVIEW = (525 + 12 + 87, 245 + 7 + 12)


class OwnedWindow(VepronTest):
    def test_the_editor_stays_above_the_launcher_with_its_own_boxes(self):
        self.open_editor()
        s = self.session
        self.assertEqual(s.transient_for(self.editor), self.launcher)
        actions = s.window_property(self.editor, "_NET_WM_ALLOWED_ACTIONS")
        for action in ("_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE"):
            self.assertIn(action, actions)
        self.assertIn(EDITOR, s.window_property(self.editor, "_NET_WM_NAME"))

        s.click(self.launcher, *LAUNCHER_FREE_SPOT)
        self.wait_active(self.launcher, "the launcher to take the focus")
        self.assertTrue(s.is_above(self.editor, self.launcher), s.stacking())

        # Closed and opened again, it is still the launcher's.
        s.click(self.editor, 300, 5)
        self.wait_active(self.editor)
        self.close_active(EDITOR)
        s.click(self.launcher, *EDITOR_BUTTON)
        self.assertEqual(s.wait_window(EDITOR), self.editor)
        self.wait_active(self.editor)
        wait_until(lambda: s.transient_for(self.editor) == self.launcher, "the owner again")
        s.click(self.launcher, *LAUNCHER_FREE_SPOT)
        self.wait_active(self.launcher, "the launcher to take the focus")
        self.assertTrue(s.is_above(self.editor, self.launcher), s.stacking())


class FocusAfterDialogs(VepronTest):
    def test_each_dialog_gives_the_focus_back_to_the_editor(self):
        self.open_editor()
        s = self.session
        for button, title, closing in ((SAVE, SAVE_DIALOG, "Escape"),
                                       (LOAD, OPEN_DIALOG, "Escape"),
                                       (SAVE, SAVE_DIALOG, "alt+F4")):
            with self.subTest(dialog=title, closing=closing):
                s.click(self.editor, *button)
                dialog = s.wait_window(title)
                self.assertEqual(s.transient_for(dialog), self.editor)
                self.wait_active(dialog, "the dialog to take the focus")
                s.key(closing)
                s.wait_gone(title)
                self.wait_active(self.editor, "the editor to get the focus back")
                self.assertTrue(s.is_above(self.editor, self.launcher), s.stacking())


class ClosingAfterALongSession(VepronTest):
    def restore(self, window):
        """Brings a minimised window back as a task bar would, once it has settled in place."""
        s = self.session
        place = s.geometry(window)
        s.xdotool("windowactivate", window)
        self.wait_active(window)
        wait_until(lambda: s.geometry(window, fresh=True) == place, "the window back in place")
        # Drawn again, the grid's first line shows: the window takes clicks now.
        s.wait_pixel(window, CANVAS[0] + 16, CANVAS[1] + 100, is_dark, "the editor drawn again")

    def test_closing_the_launcher_ends_the_program_at_once(self):
        Image.new("RGB", (4, 3), (0, 0, 0)).save(self.file("dark.bmp"), "BMP")
        with open(self.file("broken.jpg"), "w") as f:
            f.write("not a picture\n")
        self.open_editor()
        s = self.session
        for _ in range(3):
            for button, title in ((SAVE, SAVE_DIALOG), (LOAD, OPEN_DIALOG)):
                s.click(self.editor, *button)
                s.wait_window(title)
                s.key("Escape")
                s.wait_gone(title)
                self.wait_active(self.editor)
            for name in ("dark.bmp", "broken.jpg"):
                s.key("ctrl+o")
                s.wait_window(OPEN_DIALOG)
                s.key("ctrl+a")
                s.type(name)
                s.key("Return")
                s.wait_gone(OPEN_DIALOG)
            box = wait_until(lambda: [w for w in s.find_windows(LAUNCHER) if w != self.launcher],
                             "the error box")[0]
            self.wait_active(box)
            s.key("Return")
            wait_until(lambda: box not in s.find_windows(LAUNCHER), "the error box to close")
            self.wait_active(self.editor)
            s.move(self.editor, *PREVIEW)
            s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
            self.wait_active(s.wait_window(COLOUR_DIALOG))
            s.key("Escape")
            s.wait_gone(COLOUR_DIALOG)
            self.wait_active(self.editor)
            s.xdotool("windowminimize", self.editor)
            wait_until(lambda: self.editor not in s.find_windows(EDITOR), "the editor minimised")
            self.restore(self.editor)
        s.click(self.launcher, *LAUNCHER_FREE_SPOT)
        self.wait_active(self.launcher, "the launcher to take the focus")
        self.close_active(LAUNCHER)
        closed = time.monotonic()
        try:
            self.program.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            self.fail("the program still runs %.1f s after its launcher closed" %
                      (time.monotonic() - closed))
        self.assertEqual(self.program.returncode, 0)
        self.assertEqual(s.find_windows(EDITOR), [])


if __name__ == "__main__":
    unittest.main()
