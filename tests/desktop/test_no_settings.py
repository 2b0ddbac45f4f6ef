"""The program keeps no settings: a whole session of dialogs, saves and loads, run with a home
folder of its own, leaves nothing there but the icons saved, and no folder behind in the
temporary one."""

import os
import unittest

from PIL import Image

from desktop import wait_until
from vepron import EDITOR, LAUNCHER, LOAD, ON_WINDOWS, OPEN_DIALOG, VepronTest

COLOUR_DIALOG = "Точный цвет"
PREVIEW = (525 + 12 + 87, 245 + 7 + 12)


def tree(root):
    """Every file and folder under `root`, relative to it."""
    found = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


class PrivateHome(VepronTest):
    def test_a_whole_session_leaves_only_the_saved_icons(self):
        s = self.session
        home = os.path.join(s.home, "user")
        temp = os.path.join(s.home, "tmp")
        pictures = os.path.join(home, "pictures")
        other = os.path.join(home, "other")
        for folder in (pictures, other, temp):
            os.makedirs(folder)
        Image.new("RGB", (4, 3), (0, 0, 0)).save(os.path.join(other, "dark.bmp"), "BMP")
        env = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "TMPDIR": temp,
        }
        before = tree(home)

        self.open_editor(env=env, cwd=pictures)
        self.paint(0, 0)
        self.wait_painted(0, 0)

        # The colour dialog, which keeps custom colours between runs when Qt is let.
        s.move(self.editor, *PREVIEW)
        s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        s.wait_window(COLOUR_DIALOG)
        s.key("alt+h")
        s.key("ctrl+a")
        s.type("#3a6ea5")
        s.key("Return")
        s.wait_gone(COLOUR_DIALOG)
        self.paint(1, 0)

        self.save_as("one.ico", os.path.join(pictures, "one.ico"))
        # A load from another folder: the open dialog would remember it in its history.
        s.click(self.editor, *LOAD)
        s.wait_window(OPEN_DIALOG)
        s.key("ctrl+a")
        s.type(os.path.join(other, "dark.bmp"))
        s.key("Return")
        s.wait_gone(OPEN_DIALOG)
        self.wait_painted(3, 2)
        self.save_as(os.path.join(pictures, "two.ico"))

        self.close_active(EDITOR)
        self.wait_active(self.launcher)
        self.close_active(LAUNCHER)
        wait_until(lambda: self.program.poll() is not None, "the program to end")
        self.assertEqual(self.program.returncode, 0, s.log_text("vepron"))

        self.assertEqual(sorted(tree(home) - before), ["pictures/one.ico", "pictures/two.ico"])
        self.assertEqual(before - tree(home), set())
        # Under wine, wine's loader keeps a "wine-" folder of its own there.
        left = [n for n in os.listdir(temp) if not (ON_WINDOWS and n.startswith("wine-"))]
        self.assertEqual(left, [])


if __name__ == "__main__":
    unittest.main()
