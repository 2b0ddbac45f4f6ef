"""The screen reader's side of the accessibility tests: a separate process on the session's own
D-Bus (the AT-SPI library keeps its first bus for the life of the process). It listens for the
change events from the start and answers one JSON line per command read from stdin:

    tree              the applications' trees: role, name, description, states, actions, children
    events            the change events seen since the last "events"
    do NAME ACTION    runs the action named ACTION of the first object whose name starts with NAME
"""

import json
import sys

import pyatspi
from gi.repository import GLib

EVENTS = ("object:property-change:accessible-name",
          "object:property-change:accessible-description",
          "object:property-change:accessible-value",
          "object:state-changed:checked",
          "object:state-changed:focused")

seen = []


def actions_of(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def value_of(acc):
    try:
        return acc.queryValue().currentValue
    except NotImplementedError:
        return None


def node(acc):
    return {
        "role": acc.getRoleName(),
        "name": acc.name,
        "description": acc.description,
        "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
        "actions": actions_of(acc),
        "value": value_of(acc),
        "children": [node(acc.getChildAtIndex(i)) for i in range(acc.childCount)
                     if acc.getChildAtIndex(i) is not None],
    }


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    return [desktop.getChildAtIndex(i) for i in range(desktop.childCount)
            if desktop.getChildAtIndex(i) is not None]


def find(acc, prefix):
    if acc.name and acc.name.startswith(prefix):
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        found = child and find(child, prefix)
        if found:
            return found
    return None


def on_event(event):
    source = event.source
    seen.append({"type": event.type, "name": source.name if source else None,
                 "role": source.getRoleName() if source else None, "detail1": event.detail1,
                 "description": source.description if source else None})


def answer(command):
    words = command.split(" ")
    if words[0] == "tree":
        return [node(app) for app in applications()]
    if words[0] == "events":
        out = list(seen)
        del seen[:]
        return out
    if words[0] == "do":
        name, action_name = " ".join(words[1:-1]), words[-1]
        for app in applications():
            acc = find(app, name)
            if acc:
                action = acc.queryAction()
                for i in range(action.nActions):
                    if action.getName(i) == action_name:
                        return action.doAction(i)
        return None
    return {"error": "unknown command %r" % command}


def on_input(channel, condition):
    line = sys.stdin.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    try:
        reply = {"ok": answer(line.strip())}
    except Exception as e:  # the test reads the failure from the reply
        reply = {"error": "%s: %s" % (type(e).__name__, e)}
    sys.stdout.write(json.dumps(reply, ensure_ascii=False) + "\n")
    sys.stdout.flush()
    return True


pyatspi.Registry.registerEventListener(on_event, *EVENTS)
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
sys.stdout.write(json.dumps({"ok": "ready"}) + "\n")
sys.stdout.flush()
pyatspi.Registry.start()
