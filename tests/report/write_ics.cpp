// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Not a test on its own: writes the iCalendar text for the inputs on its command line to
// standard output, for check_ics.py to read with an independent parser.
// Usage: write_ics YYYY-MM-DD cycle luteal unix-seconds series-id
#include "report/icalendar.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 6)
        return 2;
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    if (std::sscanf(argv[1], "%d-%u-%u", &y, &m, &d) != 3)
        return 2;
    calculator::AgeInputs in;
    in.firstDay = calendar::encodeDate(y, m, d);
    in.cycleDays = std::atoi(argv[2]);
    in.lutealDays = std::atoi(argv[3]);
    in.today = in.firstDay;
    const std::optional<std::string> file = report::iCalendarText(
        in, argv[5], std::chrono::sys_seconds{std::chrono::seconds{std::atoll(argv[4])}});
    if (!file)
        return 1;
    std::fwrite(file->data(), 1, file->size(), stdout);
    return 0;
}
