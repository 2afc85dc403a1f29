#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""screen_reader.py <Ovalith executable>: drives the running program with real keys and records
what the accessibility bus carries, as a screen reader acts on it: a notification appearing is spoken,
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

PENDING = set()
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
                if event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                    self.alerts.append(event.source.name)
            except Exception:
                pass

    def on_focus(self, event):
        if event.detail1 == 1 and self.ours(event.source):
            try:
                self.focused.append((event.source.getRole(), event.source.name,
                                     event.source.getState().contains(pyatspi.STATE_CHECKED)))
            except Exception:
                pass

    def take_focus(self, seconds=KEY_WAIT):
        """The objects that took focus since the last take, as (role, name, checked)."""
        end = time.monotonic() + KEY_LIMIT
        pump(seconds)
        while not self.focused and time.monotonic() < end:
            pump(0.2)
        pump(0.3)
        focused, self.focused = self.focused, []
        self.alerts = []
        return focused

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


def unlabelled_fields(root):
    """The showing fields of root that a screen reader cannot tie to a caption: neither a
    labelled-by relation nor a caption of their own (a radio button's name is its caption)."""
    unlabelled = []
    for node in walk(root):
        try:
            role = node.getRole()
            if role not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DATE_EDITOR,
                            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX):
                continue
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            relations = [r.getRelationType() for r in node.getRelationSet()]
            if pyatspi.RELATION_LABELLED_BY in relations:
                continue
            if role == pyatspi.ROLE_RADIO_BUTTON and node.name:
                continue
            # The lower due-date field has no caption of its own: the result above it would
            # have its date read twice.
            if node.name == "Due date":
                continue
            unlabelled.append(node.name or f"unnamed {node.getRoleName()}")
        except Exception:
            pass
    return unlabelled


def find_window(app, title):
    for node in app:
        try:
            if node is not None and node.name == title:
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
        label = find(frame, pyatspi.ROLE_LABEL, "Due date:")
        shown = label.name.removeprefix("Due date: ") if label else "?"
        check("lower Go's announcement holds the due date shown",
              bool(heard) and heard[0].startswith(f"Due date {shown},"),
              f"shown {shown!r}, heard {heard!r}")

    # Start From: a scan age typed, then OK runs Go, which announces the date the dialog gave.
    key("ctrl+t")
    opened = listener.take_focus()
    start_from = find_window(app, "Start From Scan or Transfer")
    check("Start From: every field has a label relation",
          start_from is not None and not unlabelled_fields(start_from),
          f"no label: {unlabelled_fields(start_from) if start_from else 'no dialog'!r}")
    # The transfer page: Tab from its date lands on the checked embryo's age, said as checked.
    key("alt+i")
    listener.take_focus()
    unlabelled = unlabelled_fields(start_from) if start_from else ["no dialog"]
    key("Tab")
    walked = listener.take_focus()
    key("Tab")
    walked += listener.take_focus()
    check("Start From: the transfer page's fields have label relations", not unlabelled,
          f"no label: {unlabelled!r}")
    radios = [f for f in walked if f[0] == pyatspi.ROLE_RADIO_BUTTON]
    check("Start From: Tab lands on the checked embryo's age",
          bool(radios) and radios[0][1] == "Day 5" and radios[0][2],
          f"focus went to {walked!r}")
    key("alt+s")
    walked += listener.take_focus()
    for _ in range(8):
        key("Tab")
        walked += listener.take_focus(0.5)
    nameless = [f for f in opened + walked if not f[1]]
    layered = [f for f in opened + walked if f[0] == pyatspi.ROLE_LAYERED_PANE]
    check("Start From: nothing nameless takes focus", not nameless and not layered,
          f"focus went to {nameless + layered!r} in {walked!r}")
    checked = [f for f in walked if f[0] == pyatspi.ROLE_RADIO_BUTTON and f[2]]
    check("Start From: a page radio is said as checked",
          any(f[1] == "Scan age, weeks+days:" for f in checked), f"focus went to {walked!r}")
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

    # Tab around the window: everything that takes focus says what it is.
    walked = []
    for _ in range(8):
        key("Tab")
        walked += listener.take_focus(0.5)
    check("window: nothing nameless takes focus",
          walked and all(f[1] for f in walked)
          and not any(f[0] == pyatspi.ROLE_LAYERED_PANE for f in walked), f"focus went to {walked!r}")

    # Every field a user can type into or choose is tied to its label.
    unlabelled = unlabelled_fields(frame)
    check("every field has a label relation", not unlabelled, f"no label: {unlabelled!r}")

    # Details: Tab walks the values, each read once with its caption, ages in words.
    key("ctrl+d")
    walked = listener.take_focus()
    for _ in range(12):
        key("Tab")
        walked += listener.take_focus(0.5)
    key("Escape")
    listener.take_focus()
    names = [f[1] for f in walked]
    weeks = [n for n in names if n.startswith("Weeks pregnant: ")]
    check("Details: Tab reads the weeks pregnant in words",
          len(weeks) == 1 and "week" in weeks[0] and "+" not in weeks[0], f"heard {names!r}")
    check("Details: Tab reads the trimester and the days to go",
          any(n.startswith("Trimester: ") for n in names)
          and any(n.startswith("To the due date: ") for n in names), f"heard {names!r}")
    check("Details: nothing nameless takes focus", all(names), f"heard {names!r}")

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
        focused = listener.take_focus()
        key("alt+g")
        listener.take()
        if lower is not None and lower_field is not None:
            lower_field.queryComponent().grabFocus()
            pump(0.5)
            key("Up")
            listener.take()
            lower.queryAction().doAction(0)
        focused += listener.take_focus()
        cells = [f for f in focused if f[0] in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL)]
        check("closed calendar silent", not cells, f"focus went to {cells!r}")

        # Open: each cursor move says the date in words, a new month is said on its own.
        key("F1")
        listener.take()
        bd.queryComponent().grabFocus()
        pump(0.3)
        key("alt+Down")
        listener.take_focus()
        key("Right")
        moved = listener.take_focus()
        key("Next")
        heard = listener.take()
        key("Escape")
        listener.take_focus()
        tomorrow = today + datetime.timedelta(days=1)
        words = f"{tomorrow.strftime('%A')}, {tomorrow.day} {tomorrow.strftime('%B')} {tomorrow.year}"
        check("open calendar says the date under the cursor",
              (pyatspi.ROLE_TABLE_CELL, words, False) in moved
              or any(f[1] == words for f in moved), f"focus went to {moved!r}, wanted {words!r}")
        month = tomorrow.replace(day=1) + datetime.timedelta(days=32)
        check("open calendar says the month on Page Down",
              heard == [f"{month.strftime('%B')} {month.year}"], f"heard {heard!r}")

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
