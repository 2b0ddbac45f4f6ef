"""Tips that keep out of the way: none over the grid, and none that a move from one field to
the next runs into."""

import time
import unittest

from desktop import is_dark, is_light, wait_until
from vepron import CANVAS, X_FIELD, Y_FIELD, VepronTest, cell_centre

# Longer than the rest after which a tip shows (0.7 s).
REST = 2.0
# The Y field's rectangle in the editor's client area.
Y_RECT = (570, 190, 65, 20)


class Tips(VepronTest):
    def test_the_grid_shows_no_tip_where_a_field_shows_one(self):
        self.open_editor()
        s = self.session
        s.move(self.editor, *cell_centre(10, 10))
        s.move(self.editor, *cell_centre(10, 11))
        time.sleep(REST)
        self.assertEqual(s.tips(), [], "a tip over the grid")
        # The same rest over a field shows its tip, so tips can be seen here.
        s.move(self.editor, *X_FIELD)
        wait_until(s.tips, "the X field's tip")

    def test_a_move_from_x_to_y_meets_no_tip(self):
        self.open_editor()
        s = self.session
        # Resting low in X, its tip lies over part of Y, where the pointer goes next.
        s.move(self.editor, X_FIELD[0] - 20, X_FIELD[1] + 6)
        tip = wait_until(s.tips, "the X field's tip")[0]
        tl, tt, tw, th = s.geometry(tip, fresh=True)
        left, top, _, _ = s.geometry(self.editor)
        yl, yt, yw, yh = left + Y_RECT[0], top + Y_RECT[1], Y_RECT[2], Y_RECT[3]
        spot = (max(tl, yl) + 2, max(tt, yt) + 2)
        self.assertTrue(spot[0] < min(tl + tw, yl + yw) and spot[1] < min(tt + th, yt + yh),
                        "the tip %s misses the Y field %s" % ((tl, tt, tw, th), (yl, yt, yw, yh)))
        # Straight there and a click at once, as a quick hand does: the click is the field's, and
        # the tip goes with the pointer leaving X.
        s.xdotool("mousemove", *spot, "click", 1)
        wait_until(lambda: not s.tips(), "the X field's tip to go")
        s.key("ctrl+a")
        s.type("8")
        s.key("Return")
        # 8 rows of 440 div 8 = 55 pixels: a line at y = 55 and none at 13, where 32 rows put one.
        s.wait_pixel(self.editor, CANVAS[0] + 100, CANVAS[1] + 55, is_dark, "the grid of 8 rows")
        self.assertTrue(is_light(s.pixel(self.editor, CANVAS[0] + 100, CANVAS[1] + 13)))


if __name__ == "__main__":
    unittest.main()
