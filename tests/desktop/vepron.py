"""Vepron's windows as a user sees them: where its controls are and what its canvas shows, on top
of the session driver in desktop.py."""

import os
import sys
import unittest

from desktop import Session, Timeout, is_dark, is_light, wait_until

PROGRAM = os.environ.get("VEPRON", "vepron")
# The program is a Windows build, run under wine.
ON_WINDOWS = PROGRAM.endswith(".exe")

LAUNCHER = "Вепрон"
EDITOR = "Редактор иконок"
SAVE_DIALOG = "Save Dialog"
OPEN_DIALOG = "Open Dialog"

# Control centres in the client areas.
EDITOR_BUTTON = (24 + 55, 385 + 15)
CLEAR = (10 + 30, 460 + 10)
LOAD = (91 + 35, 461 + 10)
SAVE = (176 + 35, 461 + 10)
UNDO = (655 + 30, 465 + 10)
APPLY = (533 + 67, 220 + 10)
X_FIELD = (570 + 32, 160 + 10)
Y_FIELD = (570 + 32, 190 + 10)
TOOL_IMAGE = (665 + 21, 160 + 18)
CANVAS = (5, 15, 515, 440)
# A spot of the launcher that the editor does not cover, clear of the resize margin some window
# managers give the editor beyond its visible frame.
LAUNCHER_FREE_SPOT = (3, 200)


def cell_centre(column, row, cell_width=16, cell_height=13):
    """The centre of a cell of the grid, in the editor's client area (32 x 32 by default)."""
    return (CANVAS[0] + column * cell_width + cell_width // 2,
            CANVAS[1] + row * cell_height + cell_height // 2)


DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"


class VepronTest(unittest.TestCase):
    """A test that runs Vepron in a session of its own."""

    session_env = None

    def setUp(self):
        self.session = Session(env=self.session_env)
        self.session.__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)

    def start(self, *args, env=None, cwd=None, program=PROGRAM):
        """Starts the program and answers the launcher's window."""
        self.program = self.session.launch([program] + list(args), env=env, cwd=cwd,
                                           log="vepron")
        try:
            return self.session.wait_window(LAUNCHER)
        except Timeout as e:
            # Say what became of the program, so a failure here can be told from a slow start.
            ended = self.program.poll()
            raise Timeout("%s; the program %s; windows on the display: %r; its output:\n%s" % (
                e, "is still running" if ended is None else "ended with %s" % ended,
                self.session.window_names(), self.session.log_text("vepron"))) from None

    def open_editor(self, **start):
        """Starts the program (`start` as for start()) and opens the editor with the
        launcher's button."""
        self.launcher = self.start(**start)
        self.session.click(self.launcher, *EDITOR_BUTTON)
        self.editor = self.session.wait_window(EDITOR)
        self.wait_active(self.editor)
        # The grid is drawn once the editor is open: its first vertical line.
        self.session.wait_pixel(self.editor, CANVAS[0] + 16, CANVAS[1] + 100, is_dark,
                                "the grid")
        return self.editor

    def open_editor_by_keys(self):
        """Starts the program and opens the editor with Space on the launcher's button, which
        has the focus: no pointer event."""
        self.launcher = self.start()
        self.wait_active(self.launcher)
        self.session.key("space")
        self.editor = self.session.wait_window(EDITOR)
        self.wait_active(self.editor)
        return self.editor

    def wait_active(self, window, what=None):
        wait_until(lambda: self.session.active_window() == window,
                   what or "window %d to be active" % window)

    def close_active(self, title, presses=3):
        """Closes the active window with Alt+F4, as a user would. Now and then openbox lets the
        key pass without closing anything (seen once in some twenty runs, with the window
        active); the user presses it again, and so does this, saying so on stderr."""
        for press in range(presses):
            self.session.key("alt+F4")
            try:
                self.session.wait_gone(title, timeout=5)
                if press:
                    sys.stderr.write("%r closed at Alt+F4 number %d\n" % (title, press + 1))
                return
            except AssertionError:
                pass
        raise AssertionError("%r still open after %d times Alt+F4 (%s)" %
                             (title, presses, self.describe()))

    def describe(self):
        """The state of the windows, for a failure's message."""
        s = self.session
        return "active %s, stacking %s, launcher %s, editor %s" % (
            s.active_window(), s.stacking(), getattr(self, "launcher", None),
            getattr(self, "editor", None))

    def cell_colour(self, column, row, shot=None):
        return self.session.pixel(self.editor, *cell_centre(column, row), shot=shot)

    def paint(self, column, row, button=1):
        self.session.click(self.editor, *cell_centre(column, row), button=button)

    def wait_painted(self, column, row):
        self.session.wait_pixel(self.editor, *cell_centre(column, row), is_dark,
                                "cell (%d %d) painted" % (column, row))

    def wait_white(self, column, row):
        self.session.wait_pixel(self.editor, *cell_centre(column, row), is_light,
                                "cell (%d %d) white" % (column, row))

    def assert_white(self, column, row, shot=None):
        colour = self.cell_colour(column, row, shot)
        self.assertTrue(is_light(colour), "cell (%d %d) is %s, not white" % (column, row, colour))

    def assert_painted(self, column, row, shot=None):
        colour = self.cell_colour(column, row, shot)
        self.assertTrue(is_dark(colour), "cell (%d %d) is %s, not painted" % (column, row, colour))

    def file(self, name):
        return os.path.join(self.session.workdir, name)

    def save_as(self, name, saved=None):
        """Saves the picture through the save dialog under a typed name, then waits for the
        editor to have the focus back and for the file (`saved`, else `name` in the work
        folder) to be there."""
        s = self.session
        s.click(self.editor, *SAVE)
        s.wait_window(SAVE_DIALOG)
        s.key("ctrl+a")
        s.type(name)
        s.key("Return")
        s.wait_gone(SAVE_DIALOG)
        self.wait_active(self.editor, "the editor to get the focus back")
        saved = saved or self.file(name)
        wait_until(lambda: os.path.exists(saved), "the saved icon %s" % saved)


class DarkPalette:
    """Mixed into a VepronTest: qt6ct gives the session's Qt programs the palette of a dark colour
    scheme, as a user's settings would."""

    session_env = {"QT_QPA_PLATFORMTHEME": "qt6ct"}

    def setUp(self):
        if ON_WINDOWS:
            self.skipTest("qt6ct is a platform theme of Qt on Linux; Windows takes its palette "
                          "from the system")
        super().setUp()
        folder = os.path.join(self.session.home, ".config", "qt6ct")
        os.makedirs(folder)
        with open(os.path.join(folder, "qt6ct.conf"), "w") as conf:
            conf.write("[Appearance]\ncustom_palette=true\ncolor_scheme_path=%s\n" % DARK_SCHEME)
