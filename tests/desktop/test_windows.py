"""The editor as a window among others: owned by the launcher, and given the focus back after
each of its dialogs."""

import unittest

from desktop import wait_until
from vepron import (EDITOR, EDITOR_BUTTON, LAUNCHER_FREE_SPOT, LOAD, OPEN_DIALOG, SAVE, SAVE_DIALOG, VepronTest)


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


if __name__ == "__main__":
    unittest.main()
