"""The keyboard focus shows on every control that can take it, under the light palette and a
dark one: each Tab step changes the pixels of the control it leaves and of the one it reaches."""

import time
import unittest

from desktop import wait_until
from vepron import DarkPalette, VepronTest

# The Tab stops of the editor from the Y field on, with their places in the client area.
PICKER = (525, 245)
STOPS = [
    ("Y", (570, 190, 65, 20)),
    ("X", (570, 160, 65, 20)),
    ("canvas", (5, 15, 515, 440)),
    ("Установить разрешение", (533, 220, 135, 20)),
    ("spectrum", (PICKER[0] + 8, PICKER[1] + 36, 180, 110)),
    ("red", (PICKER[0] + 12, PICKER[1] + 150, 175, 10)),
    ("green", (PICKER[0] + 12, PICKER[1] + 165, 175, 10)),
    ("blue", (PICKER[0] + 12, PICKER[1] + 180, 175, 10)),
    ("black", (PICKER[0] + 15, PICKER[1] + 197, 60, 15)),
    ("white", (PICKER[0] + 94, PICKER[1] + 197, 65, 15)),
    ("Очистить", (10, 460, 60, 20)),
    ("Запись", (176, 461, 70, 20)),
    ("Загрузка", (91, 461, 70, 20)),
    ("tool image", (665, 160, 42, 37)),
    ("Undo", (655, 465, 60, 20)),
]


def changed_pixels(before, after, box):
    """How many pixels of `box` (screen coordinates) clearly differ between two shots."""
    left, top, width, height = box
    a = before.crop((left, top, left + width, top + height)).getdata()
    b = after.crop((left, top, left + width, top + height)).getdata()
    return sum(1 for p, q in zip(a, b) if max(abs(x - y) for x, y in zip(p, q)) > 48)


class FocusShows(VepronTest):
    def test_every_tab_stop_shows_the_focus(self):
        s = self.session
        self.open_editor_by_keys()
        left, top, _, _ = s.geometry(self.editor)
        boxes = [(left + x, top + y, w, h) for _, (x, y, w, h) in STOPS]
        # The editor is drawn once its grid shows; the focus is then in the Y field.
        s.wait_pixel(self.editor, 5 + 16, 15 + 100, lambda c: max(c) < 96, "the grid")
        time.sleep(0.3)
        shot = s.screenshot()
        unseen = []
        for i, (name, _) in enumerate(STOPS):
            leaving, reaching = boxes[i], boxes[(i + 1) % len(boxes)]
            s.key("Tab")
            try:
                after = wait_until(
                    lambda: (lambda now: now if changed_pixels(shot, now, leaving) >= 8 and
                             changed_pixels(shot, now, reaching) >= 8 else None)(
                                 s.screenshot()), "the focus to move on from %s" % name,
                    timeout=5)
            except AssertionError:
                after = s.screenshot()
                unseen.append("%s (%d pixels left, %d reached)" % (
                    name, changed_pixels(shot, after, leaving),
                    changed_pixels(shot, after, reaching)))
            shot = after
        self.assertEqual(unseen, [], "Tab steps that change too little")


class FocusShowsInTheDark(DarkPalette, FocusShows):
    pass


if __name__ == "__main__":
    unittest.main()
