#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

"""Reads the calendar files that write_ics makes with python3-icalendar, an independent
parser, and checks every event's dates against dates worked out here with datetime.

Usage: check_ics.py path/to/write_ics project-version"""
import subprocess
import sys
from datetime import date, datetime, timedelta, timezone

try:
    from icalendar import Calendar
except ImportError:
    sys.exit("check_ics.py needs python3-icalendar (scripts/install-deps.sh installs it)")

WRITE_ICS = sys.argv[1]
VERSION = sys.argv[2]
STAMP = 1741948927  # 14 March 2025 10:42:07 UTC
SERIES = "0123456789abcdef0123456789abcdef"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def expected_events(first_day, cycle, luteal):
    """(uid prefix, first, last, summary) for each event, from the rule alone."""
    due = first_day + timedelta(days=280 + (cycle - 28) - (luteal - 14))
    start = due - timedelta(days=280)

    def week(w, d):
        return start + timedelta(days=7 * w + d)

    return [
        ("early-scan", week(10, 0), week(14, 1), "Early dating scan (10+0 to 14+1)"),
        ("second-trimester", week(14, 0), week(14, 0), "Second trimester starts (14+0)"),
        ("mid-scan", week(18, 0), week(20, 6), "Mid-pregnancy scan (18+0 to 20+6)"),
        ("third-trimester", week(28, 0), week(28, 0), "Third trimester starts (28+0)"),
        ("full-term", week(37, 0), week(37, 0), "Full term (from 37+0)"),
        ("due-window", due - timedelta(days=14), due + timedelta(days=14),
         "Due window (two weeks either side of the due date)"),
        ("due-date", due, due, "Estimated due date (40+0)"),
        ("42-weeks", week(42, 0), week(42, 0), "42 weeks (42+0)"),
    ], due


def run(first_day, cycle, luteal, stamp=STAMP, series=SERIES):
    out = subprocess.run([WRITE_ICS, first_day.isoformat(), str(cycle), str(luteal), str(stamp),
                          series], capture_output=True, check=True)
    return out.stdout


def check_case(first_day, cycle, luteal):
    name = f"{first_day} {cycle}/{luteal}"
    raw = run(first_day, cycle, luteal)
    check(raw.endswith(b"\r\n"), f"{name}: last line has no CRLF")
    lines = raw.split(b"\r\n")[:-1]
    for line in lines:
        check(b"\n" not in line and b"\r" not in line, f"{name}: bare line break in {line!r}")
        check(len(line) <= 75, f"{name}: {len(line)} octets in {line!r}")
        line.decode("utf-8")  # every folded part is whole UTF-8

    cal = Calendar.from_ical(raw)
    check(str(cal["VERSION"]) == "2.0", f"{name}: VERSION")
    check(str(cal["PRODID"]) == f"-//Tamsel Software//Ovalith {VERSION}//EN", f"{name}: PRODID")
    events = cal.walk("VEVENT")
    wanted, due = expected_events(first_day, cycle, luteal)
    check(len(events) == len(wanted), f"{name}: {len(events)} events")
    uids = set()
    for event, (prefix, first, last, summary) in zip(events, wanted):
        uid = str(event["UID"])
        uids.add(uid)
        check(uid == f"{SERIES}-{prefix}@ovalith", f"{name}: UID {uid}")
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        check(type(start) is date and type(end) is date, f"{name} {prefix}: not all-day")
        check(start == first, f"{name} {prefix}: DTSTART {start}, wanted {first}")
        check(end == last + timedelta(days=1), f"{name} {prefix}: DTEND {end}, wanted {last}+1")
        check(str(event["SUMMARY"]) == summary, f"{name} {prefix}: SUMMARY {event['SUMMARY']}")
        description = str(event["DESCRIPTION"])
        check(description.startswith(
            "Estimated by Ovalith from the first day of the last period, "),
            f"{name} {prefix}: DESCRIPTION {description!r}")
        check(f"a luteal phase of {luteal} days; due date " in description,
              f"{name} {prefix}: escaped ';' lost")
        check("\nThese are the usual times; local practice varies.\n" in description,
              f"{name} {prefix}: line breaks in DESCRIPTION")
        check(event.decoded("DTSTAMP") == datetime(2025, 3, 14, 10, 42, 7, tzinfo=timezone.utc),
              f"{name} {prefix}: DTSTAMP {event.decoded('DTSTAMP')}")
    check(len(uids) == len(wanted), f"{name}: UIDs repeat")

    # Written again later: the same events under the same UIDs, only the stamp moves.
    again = Calendar.from_ical(run(first_day, cycle, luteal, STAMP + 86400))
    check([str(e["UID"]) for e in again.walk("VEVENT")] == [str(e["UID"]) for e in events],
          f"{name}: UIDs change between saves")


CASES = [
    (date(2013, 3, 1), 28, 14),    # the worked example
    (date(2013, 3, 1), 35, 12),    # lengths off the reference move the count's start
    (date(2023, 12, 20), 28, 14),  # early scan starts on 28 February of a leap year
    (date(2024, 2, 29), 28, 14),
    (date(2023, 5, 24), 28, 14),   # due 28 February, window into March
    (date(2099, 6, 1), 28, 14),    # into 2100, not a leap year
    (date(1601, 1, 1), 28, 14),    # the pickers' first day
    (date(9998, 12, 1), 28, 14),   # late in the last year the format holds
    (date(2013, 3, 1), -5, 100),   # any integer lengths
]
for case in CASES:
    check_case(*case)

# One series corrected: a longer cycle and a first day a fortnight later keep every UID and
# move the dates, so a calendar updates its events instead of adding a second due date.
first = Calendar.from_ical(run(date(2013, 3, 1), 28, 14))
for corrected in (run(date(2013, 3, 1), 33, 14), run(date(2013, 3, 15), 28, 14)):
    again = Calendar.from_ical(corrected)
    pairs = list(zip(first.walk("VEVENT"), again.walk("VEVENT")))
    check(all(str(a["UID"]) == str(b["UID"]) for a, b in pairs), "corrected: UIDs changed")
    check(all(a.decoded("DTSTART") != b.decoded("DTSTART") for a, b in pairs),
          "corrected: dates did not move")
other = Calendar.from_ical(run(date(2013, 3, 1), 28, 14, series="f" * 32))
first_uids = {str(e["UID"]) for e in first.walk("VEVENT")}
check(not {str(e["UID"]) for e in other.walk("VEVENT")} & first_uids,
      "another series shares a UID")

# A 42+0 whose day after lies beyond year 9999 cannot be written: no file, exit status 1.
refused = subprocess.run([WRITE_ICS, "9999-06-01", "28", "14", str(STAMP), SERIES],
                         capture_output=True)
check(refused.returncode == 1 and refused.stdout == b"", "year 10000 written")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(CASES)} calendars read, {len(failures)} failures")
sys.exit(1 if failures else 0)
