"""The first argument as the user typed it, Qt's own options included."""

import unittest

from desktop import wait_until
from vepron import LAUNCHER, PROGRAM, VepronTest

INFO_BOX = "Zentro Info"


class FirstArgument(VepronTest):
    def test_a_qt_option_first_starts_the_launcher(self):
        for args in (["-reverse", "/ih"], ["-style", "Fusion", "/ih"]):
            with self.subTest(args=args):
                program = self.session.launch([PROGRAM] + args)
                self.session.wait_window(LAUNCHER)
                # The two paths exclude each other: with the launcher up there is no box.
                self.assertEqual(self.session.find_windows(INFO_BOX), [])
                program.terminate()
                program.wait(timeout=10)
                self.session.wait_gone(LAUNCHER)

    def test_the_info_argument_first_shows_only_the_box_whatever_follows(self):
        program = self.session.launch([PROGRAM, "/ih", "-reverse"])
        self.session.wait_window(INFO_BOX)
        self.assertEqual(self.session.find_windows(LAUNCHER), [])
        self.session.key("Return")
        wait_until(lambda: program.poll() is not None, "the program to end")
        self.assertEqual(program.returncode, 0)

    def test_the_info_box_is_wide_enough_for_its_whole_title(self):
        s = self.session
        s.launch([PROGRAM, "/ih"])
        box = s.wait_window(INFO_BOX)
        shown = self.title_ink(box)
        s.key("Return")
        s.wait_gone(INFO_BOX)
        # The same title on a wide window of another program, as the window manager writes it.
        s.launch(["xmessage", "-title", INFO_BOX, "-geometry", "600x60+100+100", "x"],
                 log="xmessage")
        self.assertEqual(shown, self.title_ink(s.wait_window(INFO_BOX)))

    def title_ink(self, window):
        """How many columns of the window's title bar, between its icon and its buttons, hold
        the white of the active title's text."""
        s = self.session
        wait_until(lambda: s.active_window() == window, "window %d to be active" % window)
        left, top, width, _ = s.geometry(window, fresh=True)
        shot = s.screenshot()
        return sum(1 for x in range(left + 24, left + width - 64)
                   if any(min(shot.getpixel((x, y))) > 235 for y in range(max(top - 20, 0), top)))


if __name__ == "__main__":
    unittest.main()
