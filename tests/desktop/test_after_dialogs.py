"""Keys and clicks given at once after a dialog closes reach the editor: every press of Запись,
Загрузка, Ctrl+S and Ctrl+O opens its dialog, whatever dialog closed just before."""

import unittest

from desktop import Timeout, wait_until
from vepron import (LAUNCHER, LOAD, OPEN_DIALOG, SAVE, SAVE_DIALOG, VepronTest, cell_centre)

COLOUR_DIALOG = "Точный цвет"
PREVIEW = (525 + 12 + 87, 245 + 7 + 12)


class InputRightAfterADialog(VepronTest):
    """Each way to Запись and Загрузка, given at once after a dialog of each kind closes with
    some quick input between: one burst, 12 ms from key to key, quicker than any hand."""

    PRESSES = 50
    TRIGGERS = (("key", "ctrl+o", OPEN_DIALOG), ("key", "ctrl+s", SAVE_DIALOG),
                ("click", LOAD, OPEN_DIALOG), ("click", SAVE, SAVE_DIALOG))
    KINDS = ("file dialog", "colour dialog", "message box", "file dialog")

    def burst(self, *steps):
        left, top, _, _ = self.session.geometry(self.editor)
        args = []
        for kind, what in steps:
            if kind == "key":
                args += ["key", "--delay", "12", what]
            else:
                args += ["mousemove", str(left + what[0]), str(top + what[1]), "click", "1"]
        self.session.xdotool(*args)

    def open_dialog_of(self, kind, shown):
        """Makes a dialog of `kind` the one open (`shown` is the file dialog open now, if any);
        answers the key that closes it."""
        s = self.session
        if kind == "file dialog":
            if not shown:
                s.key("ctrl+s")
                s.wait_window(SAVE_DIALOG)
            return "Escape"
        if shown and (kind == "colour dialog" or shown != OPEN_DIALOG):
            s.key("Escape")
            s.wait_gone(shown)
            self.wait_active(self.editor)
            shown = None
        if kind == "colour dialog":
            s.move(self.editor, *PREVIEW)
            s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
            self.wait_active(s.wait_window(COLOUR_DIALOG))
            return "Escape"
        if not shown:
            s.key("ctrl+o")
            s.wait_window(OPEN_DIALOG)
        s.key("ctrl+a")
        s.type("broken.jpg")
        s.key("Return")
        box = wait_until(lambda: [w for w in s.find_windows(LAUNCHER) if w != self.launcher],
                         "the error box")[0]
        self.wait_active(box)
        return "Return"

    def test_every_press_after_a_dialog_opens_its_dialog(self):
        with open(self.file("broken.jpg"), "w") as f:
            f.write("not a picture\n")
        self.open_editor()
        s = self.session
        quick = (("key", "Left"), ("click", cell_centre(3, 3)), ("key", "Tab"),
                 ("key", "ctrl+z"))
        shown = None
        for i in range(self.PRESSES * len(self.TRIGGERS)):
            how, what, title = self.TRIGGERS[i % len(self.TRIGGERS)]
            kind = self.KINDS[i // len(self.TRIGGERS) % len(self.KINDS)]
            closing = self.open_dialog_of(kind, shown)
            self.burst(("key", closing), quick[i // 16 % len(quick)], (how, what))
            try:
                s.wait_window(title, timeout=5)
            except Timeout:
                self.fail("press %d, %s %s after the %s closed, opened nothing (%s)" %
                          (i, how, what, kind, self.describe()))
            shown = title
        s.key("Escape")
        s.wait_gone(shown)



if __name__ == "__main__":
    unittest.main()
