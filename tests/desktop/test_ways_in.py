"""The ways in beside the launcher's buttons: a file on the command line, a file dropped on the
editor, the colour dialog and the keyboard on the colour bars, and the error box that says why
a file was refused."""

import os
import select
import subprocess
import time
import unittest

from PIL import Image

from desktop import is_dark, is_light, wait_until
from vepron import EDITOR, LAUNCHER, ON_WINDOWS, PROGRAM, VepronTest, cell_centre

DRAG_SOURCE = os.environ.get("VEPRON_DRAG_SOURCE", "vepron_drag_source")
COLOUR_DIALOG = "Точный цвет"
# The colour panel's controls, in the editor's client area.
PANEL = (525, 245)
PREVIEW = (PANEL[0] + 12 + 87, PANEL[1] + 7 + 12)
RED_BAR = (PANEL[0] + 12, PANEL[1] + 150, 175, 10)
GREEN_BAR = (PANEL[0] + 12, PANEL[1] + 165, 175, 10)


class FileArgument(VepronTest):
    def test_a_file_named_first_opens_the_editor_with_it(self):
        Image.new("RGB", (4, 3), (0, 0, 0)).save(self.file("dark.bmp"), "BMP")
        self.start("dark.bmp")
        self.editor = self.session.wait_window(EDITOR)
        self.wait_painted(3, 2)
        self.assert_white(4, 2)
        self.assert_white(3, 3)
        # The launcher is there as on any start, below its editor.
        self.assertEqual(len(self.session.find_windows(LAUNCHER)), 1)

    def test_a_file_with_a_cyrillic_name_opens(self):
        # On Windows the name reaches the program only through the wide command line.
        Image.new("RGB", (2, 2), (0, 0, 0)).save(self.file("картинка.bmp"), "BMP")
        self.start("картинка.bmp")
        self.editor = self.session.wait_window(EDITOR)
        self.wait_painted(1, 1)
        self.assert_white(2, 1)

    def test_a_png_with_transparency_loads_over_white(self):
        picture = Image.new("RGBA", (3, 3), (0, 0, 0, 0))
        for xy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            picture.putpixel(xy, (0, 0, 0, 255))
        picture.save(self.file("corner.png"))
        self.start("corner.png")
        self.editor = self.session.wait_window(EDITOR)
        self.wait_painted(1, 1)
        self.assert_white(2, 2)
        self.assert_white(2, 0)

    def test_a_refused_file_says_so_and_the_picture_stays(self):
        # A long name without spaces wraps inside a box of about half the screen.
        name = "<b>" + "a" * 200 + ".jpg"
        with open(self.file(name), "w") as f:
            f.write("not a picture\n")
        self.start(name)
        self.editor = self.session.wait_window(EDITOR)
        # The error box shares the launcher's caption and stands over the editor.
        box = wait_until(lambda: [w for w in self.session.find_windows(LAUNCHER)
                                  if self.session.transient_for(w) == self.editor],
                         "the error box over the editor")[0]
        self.wait_active(box)
        _, _, width, height = self.session.geometry(box, fresh=True)
        self.assertLessEqual(width, 1024 * 55 // 100)
        self.session.key("Return")
        wait_until(lambda: box not in self.session.find_windows(LAUNCHER), "the box to close")
        self.assert_white(0, 0)
        self.assert_white(31, 31)

    @unittest.skipIf(ON_WINDOWS, "WM_CLASS ties a window to its desktop entry on Linux; under "
                     "wine it is wine's")
    def test_the_window_class_is_the_one_the_desktop_entry_names(self):
        launcher = self.start()
        self.assertIn('"vepron", "vepron"', self.session.window_property(launcher, "WM_CLASS"))


# Under wine these are drops from a Linux program into the wine window, which wine hands on as
# Windows's own drops: the drag source must then be a build for Linux.
@unittest.skipIf(DRAG_SOURCE.endswith(".exe") or not DRAG_SOURCE,
                 "no drag source built for Linux (VEPRON_HOST_DRAG_SOURCE)")
class DragAndDrop(VepronTest):
    def drag(self, names, onto, x=300, y=300):
        """Drags the files from the suite's drag source onto (x, y) of the window, as a hand
        does; answers the source, whose output says how the drop was answered."""
        s = self.session
        source = s._spawn([DRAG_SOURCE] + list(names), env=s.env({"QT_QPA_PLATFORM": "xcb"}),
                          stdout=subprocess.PIPE)
        self.addCleanup(source.stdout.close)
        window = s.wait_window("Drag source")
        s.move(window, 30, 30)
        s.press()
        # The drag protocol follows the pointer: move across in steps.
        left, top, _, _ = s.geometry(window)
        tleft, ttop, _, _ = s.geometry(onto)
        target = (tleft + x, ttop + y)
        for i in range(1, 21):
            s.xdotool("mousemove", left + 30 + (target[0] - left - 30) * i // 20,
                      top + 30 + (target[1] - top - 30) * i // 20)
        s.release()
        return source

    def answer(self, source, timeout=10):
        """The source's next line (how the drop was answered, then "finished"); None if none
        comes within the timeout. Read a byte at a time: a buffered read could take the next
        line too, out of sight of the wait."""
        line = b""
        deadline = time.monotonic() + timeout
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([source.stdout], [], [],
                                        max(deadline - time.monotonic(), 0))
            if not ready:
                return None
            byte = os.read(source.stdout.fileno(), 1)
            if not byte:
                return None
            line += byte
        return line.strip()

    def test_a_file_dragged_from_another_program_and_dropped_loads(self):
        Image.new("RGB", (5, 2), (0, 0, 0)).save(self.file("dropped.bmp"), "BMP")
        self.open_editor()
        self.assertEqual(self.answer(self.drag([self.file("dropped.bmp")], self.editor)), b"copy")
        self.wait_painted(4, 1)
        self.assert_white(5, 1)
        self.assert_white(4, 2)

    @unittest.skipIf(ON_WINDOWS, "under wine the box a drop opens does not take the keyboard "
                     "from the drag source's window, so Return does not reach it")
    def test_the_drop_of_a_refused_file_ends_before_its_box_and_a_folder_is_refused(self):
        with open(self.file("broken.jpg"), "w") as f:
            f.write("not a picture\n")
        os.mkdir(self.file("folder"))
        self.open_editor()
        s = self.session
        source = self.drag([self.file("broken.jpg")], self.editor)
        box = wait_until(lambda: [w for w in s.find_windows(LAUNCHER)
                                  if s.transient_for(w) == self.editor], "the error box")[0]
        # The drag source hears that the drop is finished while the box waits for the user.
        self.assertEqual(self.answer(source), b"copy")
        self.assertEqual(self.answer(source, timeout=5), b"finished")
        self.assertIn(box, s.find_windows(LAUNCHER))
        s.key("Return")
        wait_until(lambda: box not in s.find_windows(LAUNCHER), "the box to close")
        source.terminate()
        s.wait_gone("Drag source")
        self.assertEqual(self.answer(self.drag([self.file("folder")], self.editor)), b"ignored")

    def test_a_file_dropped_on_the_launcher_opens_the_editor_with_it(self):
        Image.new("RGB", (3, 4), (0, 0, 0)).save(self.file("dropped.bmp"), "BMP")
        launcher = self.start()
        self.assertEqual(self.answer(self.drag([self.file("dropped.bmp")], launcher, 200, 200)),
                         b"copy")
        self.editor = self.session.wait_window(EDITOR)
        self.wait_painted(2, 3)
        self.assert_white(3, 3)
        self.assert_white(2, 4)


class ExactColours(VepronTest):
    def test_the_colour_dialog_takes_a_typed_hex_colour(self):
        self.open_editor()
        s = self.session
        s.move(self.editor, *PREVIEW)
        s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        dialog = s.wait_window(COLOUR_DIALOG)
        self.wait_active(dialog)
        # The dialog's hex field ("HTML") takes the colour; Return is its OK.
        s.key("alt+h")
        s.key("ctrl+a")
        s.type("#3a6ea5")
        s.key("Return")
        s.wait_gone(COLOUR_DIALOG)
        s.wait_pixel(self.editor, *PREVIEW, lambda c: c == (0x3A, 0x6E, 0xA5), "the preview")
        self.paint(2, 2)
        s.wait_pixel(self.editor, *cell_centre(2, 2), lambda c: c == (0x3A, 0x6E, 0xA5),
                     "the cell in the exact colour")
        # The bars stand at the chosen colour: a page of the red bar starts from its red.
        x, y, width, height = RED_BAR
        s.click(self.editor, x + width - 40, y + height // 2)
        s.wait_pixel(self.editor, *PREVIEW, lambda c: c == (0x3A + 32, 0x6E, 0xA5),
                     "the preview a page redder")

    def test_the_bars_step_with_the_keys(self):
        self.open_editor()
        s = self.session
        x, y, width, height = GREEN_BAR
        # A click in the track right of the thumb: a page of 32, and the focus.
        s.click(self.editor, x + width - 40, y + height // 2)
        s.key("Page_Down")
        s.key("Left")
        s.wait_pixel(self.editor, *PREVIEW, lambda c: c == (0, 63, 0), "the preview at green 63")
        self.paint(1, 1)
        s.wait_pixel(self.editor, *cell_centre(1, 1), lambda c: c == (0, 63, 0),
                     "the cell in green 63")


if __name__ == "__main__":
    unittest.main()
