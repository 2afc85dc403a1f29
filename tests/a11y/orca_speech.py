#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""orca_speech.py <Ovalith executable> <speech file>: drives the running program with real keys
while Orca listens (orca-speech.sh), and checks what Orca said: each line of the speech file is
one utterance. Every check waits for the utterance it expects, however long a loaded machine
takes (up to WAIT); "once" is counted between one key and the utterance of the next."""

import datetime
import os
import re
import subprocess
import sys
import time

WAIT = 90.0  # at most this long for an utterance
# Checks still failing for a known reason: reported as XFAIL without failing the run, and as
# XPASS once they pass, when the mark goes.
# - An empty length field: Qt 6.4 gives screen readers no way to say that a value is missing,
#   and Orca reads the number it must give (0) when the field shows no text.
# - A calendar just opened: Qt says a cell and then the grid, and Orca rests on the nameless
#   grid and says the window instead; the first arrow key says the date.
PENDING = {"an empty cycle field is not read as 0", "Alt+Down opens the calendar"}
failures = []


def check(name, ok, detail=""):
    if ok:
        print(("XPASS " if name in PENDING else "ok    ") + name)
    elif name in PENDING:
        print(f"XFAIL {name}: {detail}")
    else:
        print(f"FAIL  {name}: {detail}")
        failures.append(name)


def ordinal(day):
    suffix = "th" if 11 <= day % 100 <= 13 else {1: "st", 2: "nd", 3: "rd"}.get(day % 10, "th")
    return f"{day}{suffix}"


def spoken_date(day):
    return f"{ordinal(day.day)} {day.strftime('%B')} {day.year}"


def weekday_date(day):
    return f"{day.strftime('%A')}, {day.day} {day.strftime('%B')} {day.year}"


class Speech:
    def __init__(self, path):
        self.path = path
        self.program = None  # once running, a program that ends stops every wait

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n").split("\t", 1)[-1] for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def mark(self):
        return len(self.lines())

    def wait(self, pattern, since=0, timeout=WAIT):
        """The index of the first utterance after `since` that matches; None after timeout."""
        wanted = re.compile(pattern, re.IGNORECASE)
        end = time.monotonic() + timeout
        while True:
            lines = self.lines()
            for i in range(since, len(lines)):
                if wanted.search(lines[i]):
                    return i
            if time.monotonic() > end:
                return None
            if self.program is not None and self.program.poll() is not None:
                check("the program keeps running", False,
                      f"it ended with status {self.program.returncode}")
                raise SystemExit(1)
            time.sleep(0.2)

    def between(self, start, end):
        return self.lines()[start:end]


def key(*keys):
    for k in keys:
        subprocess.run(["xdotool", "key", k], check=True, timeout=10)
        time.sleep(0.15)


def chord(*keys):
    """Modifiers held down apart from the key: a chord sent in one go can reach the program
    as the modifier alone while Orca holds each key event up on its way."""
    *mods, last = keys
    for m in mods:
        subprocess.run(["xdotool", "keydown", m], check=True, timeout=10)
        time.sleep(0.2)
    subprocess.run(["xdotool", "key", last], check=True, timeout=10)
    time.sleep(0.2)
    for m in reversed(mods):
        subprocess.run(["xdotool", "keyup", m], check=True, timeout=10)
    time.sleep(0.15)


def typed(text):
    # At a person's pace: Orca cuts short what it is saying at each new key.
    subprocess.run(["xdotool", "type", "--delay", "500", text], check=True, timeout=60)


def focus_object(role, name_pattern):
    """Puts focus on the program's showing object of the role (as AT-SPI names it: "text",
    "list") whose name matches, over AT-SPI: a way there that does not depend on the keys."""
    script = f"""
import re, sys, pyatspi
def walk(n, d=0):
    yield n
    for i in range(n.childCount if d < 40 else 0):
        yield from walk(n.getChildAtIndex(i), d + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Ovalith":
        for n in walk(app):
            if (n.getRoleName() == {role!r} and re.search({name_pattern!r}, n.name)
                    and n.getState().contains(pyatspi.STATE_SHOWING)):
                n.queryComponent().grabFocus()
                sys.exit(0)
sys.exit(1)
"""
    return subprocess.run(["/usr/bin/python3", "-c", script], timeout=60).returncode == 0


def main():
    program, log = sys.argv[1], sys.argv[2]
    speech = Speech(log)
    if speech.wait(r"Screen reader on", timeout=60) is None:
        check("Orca starts", False, "Orca said nothing within 60 s")
        return 1
    process = subprocess.Popen([program], cwd=os.path.dirname(program),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    speech.program = process
    try:
        run(speech)
    finally:
        process.kill()
        process.wait(10)
    if failures:
        print(f"{len(failures)} check(s) failed: {', '.join(failures)}")
        return 1
    return 0


def run(speech):
    # The window manager may still be starting: activating the window is tried again.
    for _ in range(40):
        if subprocess.run(["xdotool", "search", "--sync", "--name", "Ovalith - Tamsel Software",
                           "windowactivate", "--sync"], timeout=60).returncode == 0:
            break
        time.sleep(0.5)
    # Focus starts on Go.
    if speech.wait(r"Go.*push button") is None:
        check("the window is spoken", False, f"heard {speech.lines()!r}")
        return
    today = datetime.date.today()
    due = spoken_date(today + datetime.timedelta(days=280))

    def step(name, action, pattern, once=None):
        """Does `action`, waits for `pattern`; returns the index of the utterance heard."""
        start = speech.mark()
        action()
        at = speech.wait(pattern, start)
        check(name, at is not None, f"wanted /{pattern}/, heard {speech.between(start, None)!r}")
        return start, at

    def spoken_once(name, start, pattern):
        """`pattern` was heard once from `start` up to now, the utterance of a later key having
        arrived."""
        wanted = re.compile(pattern, re.IGNORECASE)
        heard = speech.between(start, None)
        count = sum(len(wanted.findall(line)) for line in heard)
        check(name, count == 1, f"/{pattern}/ heard {count} times in {heard!r}")

    # Go, then Reset: the due date once, in words.
    start, _ = step("Go speaks the due date", lambda: key("Return"),
                    rf"Due date {due}, between ")
    step("Reset speaks", lambda: key("F1"), r"Inputs reset")
    spoken_once("Go speaks the due date once", start, rf"Due date {due}")
    step("Ctrl+I speaks the panel opening", lambda: chord("ctrl", "i"), r"Results panel open")
    step("Ctrl+I speaks the panel closing", lambda: chord("ctrl", "i"), r"Results panel closed")
    step("Alt+G speaks the due date", lambda: chord("alt", "g"), rf"Due date {due}, between ")
    step("Copy speaks", lambda: chord("ctrl", "shift", "c"), r"\bCopied\b")

    # The first day, then a spin box: its caption once, its value, its hint.
    step("Tab reaches the first day", lambda: key("Tab"),
         r"First Day of Last Menstrual Period.*spin button")
    start, at = step("Tab reaches the cycle length", lambda: key("Tab"),
                     r"Average Length Of Cycles.*spin button")
    step("Tab reaches the luteal phase", lambda: key("Tab"),
         r"Average Luteal Phase Length.*spin button")
    spoken_once("a spin box speaks its label once", start, r"length of cycles")
    heard = speech.between(start, None)
    check("a spin box speaks its value with its label",
          at is not None and re.search(r"Cycles\b.*\b28\b", speech.lines()[at], re.IGNORECASE)
          and not any(line in ("28", "selected") for line in heard),
          f"heard {heard!r}")

    # The lower due-date field: its date once.
    start, at = step("Tab reaches the due-date field", lambda: key("Tab"),
                     r"Due date.*spin button")
    line = speech.lines()[at] if at is not None else ""
    check("the due-date field speaks its date once",
          len(re.findall(r"\b(January|February|March|April|May|June|July|August|September|"
                         r"October|November|December) \d{4}\b", line)) == 1, f"heard {line!r}")

    # An empty cycle field is read as empty, not as 0.
    key("shift+Tab", "shift+Tab")
    speech.wait(r"Average Length Of Cycles.*spin button", speech.mark() - 2)
    key("BackSpace", "BackSpace")
    start = speech.mark()
    key("Tab")
    speech.wait(r"Average Luteal Phase Length.*spin button", start)
    start, at = step("Shift+Tab reaches the empty cycle field", lambda: key("shift+Tab"),
                     r"Average Length Of Cycles.*spin button")
    line = speech.lines()[at] if at is not None else ""
    check("an empty cycle field is not read as 0", not re.search(r"\b0\b", line),
          f"heard {line!r}")
    step("F1 refills it", lambda: key("F1"), r"Inputs reset")

    # A typed date is spoken as it is typed; the last key changes the year, so the whole date is
    # the last thing said.
    typed_day = datetime.date(today.year + 1, 3, 15)
    key("shift+Tab")
    speech.wait(r"First Day of Last Menstrual Period.*spin button", speech.mark() - 1)
    step("a typed date is spoken", lambda: (chord("ctrl", "Left"), chord("ctrl", "Left"),
                                            typed(typed_day.strftime("%d.%m.%Y"))),
         re.escape(weekday_date(typed_day)))

    # The drop-down calendar: a cell three to the left and one row down says its own date.
    step("F1 brings back today", lambda: key("F1"), r"Inputs reset")
    step("Alt+Down opens the calendar", lambda: chord("alt", "Down"),
         re.escape(weekday_date(today)))
    # A week on, then three days back one at a time: each cell says its own date.
    step("Down says the day a week on", lambda: key("Down"),
         re.escape(weekday_date(today + datetime.timedelta(days=7))))
    for back in (1, 2, 3):
        day = today + datetime.timedelta(days=7 - back)
        step(f"a calendar cell is named by its own date ({day.strftime('%A')})",
             lambda: key("Left"), rf"^{re.escape(weekday_date(day))}\.?$")
    key("Escape")
    step("Escape closes the calendar", lambda: key("F1"), r"Inputs reset")

    # Details: a new On date speaks its counts; three moves along the timeline speak three
    # marks, each with its date.
    chord("alt", "g")
    speech.wait(rf"Due date {due}, between ")
    step("Details opens on its date", lambda: chord("ctrl", "d"), r"Weeks pregnant on.*spin")
    step("a change of the On date is spoken", lambda: key("Up"), r"Weeks pregnant\W+(colon\W+)?\d+ week")
    start = speech.mark()
    focus_object("list", r"Pregnancy timeline")
    speech.wait(r"\b\d{4}\b", start)
    marks = []
    for _ in range(3):
        before = speech.mark()
        key("Right")
        at = speech.wait(r"\b\d{4}\b", before)
        marks.append(speech.lines()[at] if at is not None else None)
    check("three moves along the timeline speak three marks",
          all(marks) and len(set(marks)) == 3, f"heard {marks!r}")
    key("Escape")

    # Start From: a scan age typed gives a result line, spoken, and Tab reaches the lines of
    # "This gives"; no "layered pane".
    step("Start From opens", lambda: chord("ctrl", "t"), r"Start From")
    start = speech.mark()
    focus_object("text", r"Scan age")
    speech.wait(r"Scan age", start)
    step("Start From's result line is spoken", lambda: typed("12+3"), r"Gives due date \d")
    # One Tab at a time, each heard out: Orca passes over a focus that a later one overtakes.
    reached = None
    for _ in range(8):
        before = speech.mark()
        key("Tab")
        speech.wait(r"label|button|text|spin|radio|panel", before, timeout=15)
        reached = speech.wait(r"Due date( colon)?:? \d", before, timeout=1)
        if reached is not None:
            break
    check("Tab reaches the due date it gives", reached is not None,
          f"heard {speech.lines()[-30:]!r}")
    start = speech.mark()
    for _ in range(6):
        key("Tab")
    step("Tab walks the dialog round", lambda: key("Escape"), r"Tamsel Software frame")
    heard = speech.lines()
    check("Start From never says layered pane", not any("layered pane" in h for h in heard),
          f"heard {heard!r}")


if __name__ == "__main__":
    sys.exit(main())
