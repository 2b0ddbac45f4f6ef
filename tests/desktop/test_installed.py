"""The program as a desktop starts it: through its desktop entry with a file chosen in a file
manager's "Open with" (as GIO launches it), and on a system without Qt's translations."""

import os
import shutil
import unittest

from PIL import Image

from vepron import EDITOR, ON_WINDOWS, PROGRAM, VepronTest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENTRY = os.path.join(SOURCE, "data", "org.vepron.Vepron.desktop")


@unittest.skipIf(ON_WINDOWS, "a Linux desktop entry launched through GIO; the Windows installer's "
                 "\"Open with\" is checked by tools/windows-install-check.py")
class OpenWith(VepronTest):
    def test_a_png_opened_with_the_entry_loads(self):
        # PNG is not among the entry's types, so a file manager offers Vepron for it only
        # under "Open with"; launching the entry with the file is what that choice does.
        Image.new("RGB", (4, 3), (0, 0, 0)).save(self.file("photo.png"))
        path = os.path.dirname(os.path.abspath(PROGRAM)) + ":" + os.environ.get("PATH", "")
        self.session.launch(["gio", "launch", ENTRY, self.file("photo.png")],
                            env={"PATH": path}, log="gio")
        self.editor = self.session.wait_window(EDITOR)
        # A window just mapped can still be black before its first paint, which would pass
        # for the picture's black: the canvas is drawn once a cell beside the picture is white.
        self.wait_white(4, 2)
        self.wait_painted(3, 2)
        self.assert_white(4, 2)
        self.assert_white(3, 3)


@unittest.skipIf(ON_WINDOWS, "the Windows program carries Qt's Russian texts inside; there is "
                 "no folder of them to leave empty")
class WithoutTranslations(VepronTest):
    def test_the_program_runs_with_qt_in_english(self):
        # Qt finds its translations where the qt.conf beside the program says: an empty folder.
        s = self.session
        folder = os.path.join(s.home, "bin")
        empty = os.path.join(s.home, "no-translations")
        os.makedirs(empty)
        os.makedirs(folder)
        program = os.path.join(folder, "vepron")
        shutil.copy(PROGRAM, program)
        with open(os.path.join(folder, "qt.conf"), "w") as f:
            f.write("[Paths]\nPrefix=%s\nPlugins=%s\nTranslations=%s\n" % (
                folder, os.environ["VEPRON_QT_PLUGINS"], empty))
        self.open_editor(program=program)
        self.paint(0, 0)
        self.wait_painted(0, 0)
        self.save_as("plain.ico")
        self.assertIsNone(self.program.poll(), s.log_text("vepron"))


if __name__ == "__main__":
    unittest.main()
