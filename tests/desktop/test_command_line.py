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


if __name__ == "__main__":
    unittest.main()
