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
failures = []


def check(name, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok else f": {detail}"))
    if not ok:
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
    subprocess.run(["xdotool", "type", "--delay", "150", text], check=True, timeout=30)


def focus_field(name_pattern):
    """Puts focus on the program's showing text field whose name matches, over AT-SPI."""
    script = f"""
import re, sys, pyatspi
def walk(n, d=0):
    yield n
    for i in range(n.childCount if d < 40 else 0):
        yield from walk(n.getChildAtIndex(i), d + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == "Ovalith":
        for n in walk(app):
            if (n.getRole() == pyatspi.ROLE_TEXT and re.search({name_pattern!r}, n.name)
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
    subprocess.run(["xdotool", "search", "--sync", "--name", "Ovalith - Tamsel Software",
                    "windowactivate", "--sync"], timeout=60, check=False)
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
          at is not None and re.search(r"Cycles\W+28\b", speech.lines()[at], re.IGNORECASE)
          and not any(line in ("28", "selected") for line in heard),
          f"heard {heard!r}")

    # A typed date is spoken as it is typed: the first day 15 days before today's month's 15th.
    typed_day = (today.replace(day=1) - datetime.timedelta(days=1)).replace(day=15)
    key("shift+Tab", "shift+Tab")
    speech.wait(r"First Day of Last Menstrual Period.*spin button", speech.mark() - 2)
    step("a typed date is spoken", lambda: (chord("ctrl", "Left"), chord("ctrl", "Left"),
                                            typed(typed_day.strftime("%d.%m.%Y"))),
         re.escape(weekday_date(typed_day)))
    # Back to the date of today, for the dialogs below.
    step("F1 after typing", lambda: key("F1"), r"Inputs reset")

    # Details: three moves along the timeline speak three marks, each with its date.
    chord("alt", "g")
    speech.wait(rf"Due date {due}, between ")
    step("Details opens", lambda: chord("ctrl", "d"), r"Details")
    start = speech.mark()
    marks = []
    for _ in range(12):
        key("Tab")
        at = speech.wait(r"\S", speech.mark())
        if speech.wait(r"timeline", start, timeout=3) is not None:
            break
    at = speech.wait(r"scan.*\d{4}", start)
    for n in range(3):
        before = speech.mark()
        key("Right")
        at = speech.wait(r"(trimester|scan|term|weeks).*\d{4}", before)
        marks.append(speech.lines()[at] if at is not None else None)
    check("three moves along the timeline speak three marks",
          all(marks) and len(set(marks)) == 3, f"heard {marks!r}")
    key("Escape")

    # Start From: a scan age typed gives a result line, spoken.
    step("Start From opens", lambda: chord("ctrl", "t"), r"Start From")
    start = speech.mark()
    focus_field(r"Scan age")
    speech.wait(r"Scan age", start)
    step("Start From's result line is spoken", lambda: typed("12+3"), r"Gives due date \d")
    key("Escape")


if __name__ == "__main__":
    sys.exit(main())
