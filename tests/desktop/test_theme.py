"""A dark desktop theme: the controls follow it, the canvas stays readable."""

import os
import unittest

from desktop import is_dark
from vepron import CANVAS, ON_WINDOWS, VepronTest, cell_centre

DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"


@unittest.skipIf(ON_WINDOWS, "qt6ct is a platform theme of Qt on Linux; Windows takes its "
                 "palette from the system")
class DarkTheme(VepronTest):
    # qt6ct gives Qt programs the palette of a colour scheme, as a user's settings would.
    session_env = {"QT_QPA_PLATFORMTHEME": "qt6ct"}

    def setUp(self):
        super().setUp()
        folder = os.path.join(self.session.home, ".config", "qt6ct")
        os.makedirs(folder)
        with open(os.path.join(folder, "qt6ct.conf"), "w") as conf:
            conf.write("[Appearance]\ncustom_palette=true\ncolor_scheme_path=%s\n" % DARK_SCHEME)

    def test_the_grid_stays_dark_on_the_white_canvas(self):
        launcher = self.start()
        # The launcher's face is the theme's dark button colour: the theme is in use.
        self.assertTrue(is_dark(self.session.pixel(launcher, 10, 10), 128),
                        self.session.pixel(launcher, 10, 10))
        self.session.click(launcher, 24 + 55, 385 + 15)
        self.editor = self.session.wait_window("Редактор иконок")
        shot = self.session.screenshot()
        x, y = cell_centre(3, 3)
        self.assert_white(3, 3, shot)
        for where in ((CANVAS[0] + 16, y), (CANVAS[0] + 48, y), (x, CANVAS[1] + 13),
                      (x, CANVAS[1] + 39)):
            with self.subTest(grid_pixel=where):
                self.session.wait_pixel(self.editor, *where, is_dark, "a dark grid line")


if __name__ == "__main__":
    unittest.main()
