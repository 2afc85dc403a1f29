#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""screen_reader.py <Ovalith executable>: drives the running program with real keys and records
what the accessibility bus carries, as a screen reader acts on it: an alert appearing is spoken,
focus moving to an object is spoken. Run inside a desktop session (screen-reader.sh).

Checks marked PENDING wait for a fix being made elsewhere: while it fails, such a check is
reported as XFAIL and does not fail the run; once it passes it says XPASS, and the mark goes."""

import datetime
import multiprocessing
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

PENDING = {
    # A closed calendar pop-up claims focus (fix in src/widgets).
    "closed calendar silent",
    # Cycle and luteal are tied to their captions inside the group box by the edits' own
    # accessible interface (with the spin-button fix in src/widgets).
    "every field has a label relation",
}
KEY_WAIT = 2.0  # seconds for the events of one key to arrive
KEY_LIMIT = 15.0  # at most this long for the first of them on a loaded machine
SETTLE = 1.0  # then this long for a second one
failures = []


def check(name, ok, detail=""):
    if ok:
        print(("XPASS " if name in PENDING else "ok    ") + name)
    elif name in PENDING:
        print(f"XFAIL {name}: {detail}")
    else:
        print(f"FAIL  {name}: {detail}")
        failures.append(name)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def spoken_date(day):
    suffix = "th" if 11 <= day.day % 100 <= 13 else {1: "st", 2: "nd", 3: "rd"}.get(day.day % 10, "th")
    return f"{day.day}{suffix} {day.strftime('%B')} {day.year}"


class Listener:
    def __init__(self, pid):
        self.pid = pid
        self.alerts = []
        self.focused = []
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def ours(self, source):
        try:
            return source.get_process_id() == self.pid
        except Exception:
            return False

    def on_showing(self, event):
        if event.detail1 == 1 and self.ours(event.source):
            try:
                if event.source.getRole() == pyatspi.ROLE_ALERT:
                    self.alerts.append(event.source.name)
            except Exception:
                pass

    def on_focus(self, event):
        if event.detail1 == 1 and self.ours(event.source):
            try:
                self.focused.append((event.source.getRole(), event.source.name))
            except Exception:
                pass

    def take(self, seconds=KEY_WAIT):
        # A loaded machine may take a while to carry the first event; once one is heard, a
        # short settle catches any second one.
        end = time.monotonic() + KEY_LIMIT
        pump(seconds)
        while not self.alerts and time.monotonic() < end:
            pump(0.2)
        if self.alerts:
            pump(SETTLE)
        alerts, self.alerts = self.alerts, []
        self.focused = []
        return alerts


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


def find_app(pid, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        pump(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass


def find(root, role, name_part):
    for node in walk(root):
        try:
            if node.getRole() == role and name_part in node.name:
                return node
        except Exception:
            pass
    return None


def text_queries(app_pid, names):
    """Asks every boundary at every offset of the named fields' texts; run in a child process,
    so that a hang is seen as a time-out rather than blocking the run."""
    app = find_app(app_pid, 10)
    for name in names:
        field = find(app, pyatspi.ROLE_TEXT, name) or find(app, pyatspi.ROLE_SPIN_BUTTON, name)
        text = field.queryText()
        for offset in range(-1, text.characterCount + 2):
            for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                             pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                             pyatspi.TEXT_BOUNDARY_SENTENCE_END, pyatspi.TEXT_BOUNDARY_LINE_START,
                             pyatspi.TEXT_BOUNDARY_LINE_END):
                text.getTextAtOffset(offset, boundary)
                text.getTextBeforeOffset(offset, boundary)
                text.getTextAfterOffset(offset, boundary)


def main():
    program = sys.argv[1]
    process = subprocess.Popen([program], cwd=os.path.dirname(program),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        run(process)
    finally:
        process.kill()
        process.wait(10)
    if failures:
        print(f"{len(failures)} check(s) failed: {', '.join(failures)}")
        return 1
    return 0


def run(process):
    app = find_app(process.pid)
    if app is None:
        check("program on the accessibility bus", False, "not found within 30 s")
        return
    listener = Listener(process.pid)
    for attempt in range(20):
        if subprocess.run(["xdotool", "search", "--sync", "--name", "Ovalith - Tamsel Software",
                           "windowactivate", "--sync"], timeout=30).returncode == 0:
            break
        pump(0.5)
    listener.take()
    frame = app.getChildAtIndex(0)
    today = datetime.date.today()
    due = spoken_date(today + datetime.timedelta(days=280))

    def one(name, keys, expected_start):
        if callable(keys):
            keys()
        else:
            key(*keys)
        heard = listener.take()
        check(name, len(heard) == 1 and heard[0].startswith(expected_start),
              f"heard {heard!r}, wanted one starting {expected_start!r}")
        return heard

    one("Enter announces the results", ["Return"], f"Due date {due}, between ")
    one("F1 announces the reset", ["F1"], "Inputs reset")
    one("Ctrl+I announces the panel opening", ["ctrl+i"], "Results panel open")
    one("Ctrl+I announces the panel closing", ["ctrl+i"], "Results panel closed")
    one("Alt+G announces the results", ["alt+g"], f"Due date {due}, between ")

    # The lower Go: a new due date picked in the lower field, then its button.
    lower = find(frame, pyatspi.ROLE_PUSH_BUTTON, "from the due date")
    date_fields = [n for n in walk(frame) if n.getRole() in (pyatspi.ROLE_DATE_EDITOR,
                                                             pyatspi.ROLE_SPIN_BUTTON,
                                                             pyatspi.ROLE_TEXT)
                   and n.getState().contains(pyatspi.STATE_FOCUSABLE)]
    lower_field = None
    for node in date_fields:
        if "due date" in node.name.lower() or "start date" in node.description.lower():
            lower_field = node
    if lower is None or lower_field is None:
        check("lower Go announces the results", False, "lower field or button not found")
    else:
        lower_field.queryComponent().grabFocus()
        pump(0.5)
        key("Up")
        listener.take()

        def press_lower():
            lower.queryAction().doAction(0)

        heard = one("lower Go announces the results", press_lower, "Due date ")
        label = find(frame, pyatspi.ROLE_LABEL, "Due Date:")
        shown = " ".join(label.name.split()).removeprefix("Due Date: ") if label else "?"
        check("lower Go's announcement holds the due date shown",
              bool(heard) and heard[0].startswith(f"Due date {shown},"),
              f"shown {shown!r}, heard {heard!r}")

    # Start From: a scan age typed, then OK runs Go, which announces the date the dialog gave.
    key("ctrl+t")
    listener.take()
    age = None
    for node in walk(app):
        try:
            if (node.getRole() == pyatspi.ROLE_TEXT and "scan age" in node.name.lower()
                    and node.getState().contains(pyatspi.STATE_SHOWING)):
                age = node
                break
        except Exception:
            pass
    if age is not None:
        age.queryComponent().grabFocus()
        pump(0.3)
    subprocess.run(["xdotool", "type", "--delay", "50", "12+3"], check=True, timeout=10)
    dialog_heard = listener.take()
    typed = age.queryText().getText(0, -1) if age is not None else "?"
    check("Start From announces the due date it gives",
          any(h.startswith("Gives due date ") for h in dialog_heard),
          f"heard {dialog_heard!r} with {typed!r} typed in {age.name if age else None!r}")
    gives = [h for h in dialog_heard if h.startswith("Gives due date ")]
    key("Return")
    heard = listener.take()
    results = [h for h in heard if h.startswith("Due date ")]
    check("Start From's OK announces the results once",
          len(results) == 1 and (not gives or results[0].startswith(gives[-1][len("Gives "):]
                                                                  .replace("due date", "Due date"))),
          f"dialog said {dialog_heard!r}, then {heard!r}")

    # Every field a user can type into or choose is tied to its label.
    unlabelled = []
    for node in walk(frame):
        try:
            role = node.getRole()
            if role not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DATE_EDITOR,
                            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX):
                continue
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            relations = [r.getRelationType() for r in node.getRelationSet()]
            if pyatspi.RELATION_LABELLED_BY not in relations:
                unlabelled.append(node.name or f"unnamed {node.getRoleName()}")
        except Exception:
            pass
    check("every field has a label relation", not unlabelled, f"no label: {unlabelled!r}")

    cycle = find(frame, pyatspi.ROLE_SPIN_BUTTON, "ycle")
    luteal = find(frame, pyatspi.ROLE_SPIN_BUTTON, "uteal")
    values = []
    for field in (cycle, luteal):
        try:
            values.append(field.queryValue().currentValue)
        except Exception:
            values.append(None)
    check("cycle and luteal read as numbers", values == [28.0, 14.0], f"values {values!r}")

    # A calendar opened and closed again: Reset must not bring focus to its cells.
    bd = find(frame, pyatspi.ROLE_DATE_EDITOR, "irst day") or (date_fields[0] if date_fields else None)
    if bd is not None:
        bd.queryComponent().grabFocus()
        pump(0.3)
        key("alt+Down")
        pump(0.5)
        key("Escape")
        pump(0.5)
        listener.take()
        key("F1")
        pump(KEY_WAIT)
        cells = [f for f in listener.focused if f[0] in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL)]
        check("closed calendar silent", not cells, f"focus went to {cells!r}")

    # Last, as a hang leaves the program spinning.
    child = multiprocessing.Process(target=text_queries, args=(process.pid, ["ycle", "uteal"]))
    child.start()
    child.join(30)
    hung = child.is_alive()
    if hung:
        child.kill()
    check("text queries answer", not hung and child.exitcode == 0,
          "no answer within 30 s" if hung else f"exit {child.exitcode}")


if __name__ == "__main__":
    sys.exit(main())
