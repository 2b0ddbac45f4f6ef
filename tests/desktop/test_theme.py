"""A dark desktop theme: the controls follow it, the canvas stays readable."""

import unittest

from desktop import is_dark
from vepron import CANVAS, DarkPalette, VepronTest, cell_centre


class DarkTheme(DarkPalette, VepronTest):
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
