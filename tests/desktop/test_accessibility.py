"""What a screen reader learns of Vepron through AT-SPI: roles, names, states, actions, and the
events that tell it when the tool image, the lamp, the preview, the canvas cursor and the bars
change."""

import json
import os
import select
import unittest

from desktop import DEFAULT_TIMEOUT, Timeout, wait_until
from vepron import EDITOR, LAUNCHER, ON_WINDOWS, VepronTest, cell_centre

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")


def walk(tree):
    yield tree
    for child in tree["children"]:
        yield from walk(child)


@unittest.skipIf(ON_WINDOWS, "AT-SPI is the Linux desktop's accessibility bus; on Windows Qt "
                 "speaks UI Automation, which wine does not carry to it")
class ScreenReader(VepronTest):
    # Qt speaks to assistive technology only when asked to; a screen reader asks through its
    # settings, the test through Qt's switch.
    session_env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def setUp(self):
        super().setUp()
        self.session.start_bus()
        # The listener is there before the program, as a screen reader started with the desktop.
        self.probe = self.session.launch_talking(["/usr/bin/python3", PROBE], log="probe")
        self.assertEqual(self.read_reply(), "ready")

    def read_reply(self):
        ready, _, _ = select.select([self.probe.stdout], [], [], DEFAULT_TIMEOUT)
        if not ready:
            raise Timeout("the AT-SPI probe did not answer: %s" % self.session.log_text("probe"))
        line = self.probe.stdout.readline()
        if not line:
            raise AssertionError("the AT-SPI probe ended: %s" % self.session.log_text("probe"))
        reply = json.loads(line)
        if "error" in reply:
            raise AssertionError("the AT-SPI probe failed: %s" % reply["error"])
        return reply["ok"]

    def ask(self, command):
        self.probe.stdin.write((command + "\n").encode())
        self.probe.stdin.flush()
        return self.read_reply()

    def window(self, title):
        """The frame of the window titled `title` in Vepron's tree, once it is there."""
        def find():
            for app in self.ask("tree"):
                for child in app["children"]:
                    if child["name"] == title:
                        return child
            return None
        return wait_until(find, "the window %r in the accessibility tree" % title)

    def named(self, tree, name):
        found = [n for n in walk(tree) if n["name"] == name]
        self.assertEqual(len(found), 1, "one %r in the tree, found %d" % (name, len(found)))
        return found[0]

    def wait_event(self, what, accept):
        """Polls the events the probe has seen until one satisfies `accept`; answers it. The
        events not taken stay for the next wait."""
        def check():
            self.seen.extend(self.ask("events"))
            for event in self.seen:
                if accept(event):
                    self.seen.remove(event)
                    return event
            return None
        try:
            return wait_until(check, what, timeout=10)
        except Timeout as e:
            raise Timeout("%s; events seen: %s" % (e, self.seen)) from None

    def test_roles_names_states_and_their_change_events(self):
        self.open_editor()
        s = self.session
        frame = self.window(LAUNCHER)
        self.assertEqual(frame["role"], "frame")
        # The decorative panel is left out: the button is all there is.
        self.assertEqual([(c["role"], c["name"]) for c in frame["children"]],
                         [("push button", "Редактор иконок")])

        editor = self.window(EDITOR)
        self.assertEqual(editor["role"], "frame")
        rows = [
            # name, role, description (None: not checked here), actions that must be offered
            ("Инструмент: карандаш", "push button", None, {"Press"}),
            ("Начало линии", "label", "Не горит: начала линии нет", set()),
            ("Текущий цвет", "label", "#000000 (красный 0, зелёный 0, синий 0)", set()),
            ("Холст", "canvas", None, set()),
            ("Спектр", "image", None, {"Press"}),
            ("Белый", "push button", None, {"Press"}),
            ("Чёрный", "push button", None, {"Press"}),
            ("Красный", "scroll bar", None, set()),
            ("Зелёный", "scroll bar", None, set()),
            ("Синий", "scroll bar", None, set()),
        ]
        for name, role, description, actions in rows:
            with self.subTest(control=name):
                node = self.named(editor, name)
                self.assertEqual(node["role"], role)
                if description is not None:
                    self.assertEqual(node["description"], description)
                self.assertLessEqual(actions, set(node["actions"]))
        self.assertNotIn("checked", self.named(editor, "Начало линии")["states"])
        self.assertEqual(self.named(editor, "Красный")["value"], 0)
        self.ask("events")
        self.seen = []

        # The canvas cursor: a key moves it, and the description follows. (The click paints
        # with the pencil.)
        s.click(self.editor, *cell_centre(2, 2))
        s.key("Right")
        self.wait_event("the canvas cursor at (3 2)", lambda e: e["role"] == "canvas" and
                        e["type"].endswith("accessible-description") and
                        e["description"].startswith("Клетка (3 2), цвет #FFFFFF"))
        # The tool image's Press switches the tool and says so in its name.
        self.ask("do Инструмент Press")
        self.wait_event("the tool image named the line", lambda e: e["type"].endswith(
            "accessible-name") and e["name"] == "Инструмент: линия")
        # Space takes the line's start: the lamp is checked and says why.
        s.key("space")
        self.wait_event("the lamp lit", lambda e: e["name"] == "Начало линии" and
                        e["type"] == "object:state-changed:checked" and e["detail1"] == 1)
        self.wait_event("the lamp's description", lambda e: e["name"] == "Начало линии" and
                        e["type"].endswith("accessible-description") and
                        e["description"].startswith("Горит"))

        # A swatch's Press: the preview tells the new colour, the bars their new values.
        self.ask("do Белый Press")
        self.wait_event("the preview white", lambda e: e["name"] == "Текущий цвет" and
                        e["description"] == "#FFFFFF (красный 255, зелёный 255, синий 255)")
        self.wait_event("the red bar at 255", lambda e: e["name"] == "Красный" and
                        e["type"].endswith("accessible-value"))
        editor = self.window(EDITOR)
        self.assertEqual(self.named(editor, "Красный")["value"], 255)
        self.assertIn("checked", self.named(editor, "Начало линии")["states"])


if __name__ == "__main__":
    unittest.main()
