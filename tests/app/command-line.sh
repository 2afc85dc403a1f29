#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# command-line.sh <Ovalith executable> <version>
#
# The options the program answers without a window, given to a copy of the real program as a
# user would: no display, a home and a folder of its own. --help and --version print and exit
# 0, a mistake prints the reason and a hint and exits 2, no display or an answer that cannot be
# written gives one line and status 1, and none of them creates or changes a settings file,
# whether or not one is already there.
# Exit codes: 0 passed, 1 failed (with the reason on stderr).
set -uo pipefail

program=$1
version=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalith-cli-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0
fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$scratch/bin" "$scratch/home" "$scratch/work"
cp "$program" "$scratch/bin/Ovalith" || exit 1

# Everything the program could write to: names, sizes, times, modes.
snapshot()
{
    (cd "$scratch" && find bin home work -printf '%p %s %T@ %m\n' | sort)
}

# As GNU programs answer: the name and version first, then the copyright, the licence and the
# warranty; the help ends with where to report bugs.
version_re="^Ovalith ${version//./\\.} Copyright \\(C\\) [0-9]{4} Ovalith developers Licence GPL-3\\.0-or-later: .* There is NO WARRANTY, to the extent permitted by law\\.\$"
help_re="^Usage: Ovalith \\[OPTION\\]\\.\\.\\. .* -h, --help +show this help and exit +-v, --version +show .* Report bugs to: [^ ]+@[^ ]+\$"

# name | arguments | exit status | stdout must match (extended regex, whole output) | stderr must match
cases=(
    "version|--version|0|$version_re|^\$"
    "version, short|-v|0|$version_re|^\$"
    "version beside a Qt option|-platform offscreen --version|0|$version_re|^\$"
    "help|--help|0|$help_re|^\$"
    "help, short|-h|0|$help_re|^\$"
    "unknown option|--bogus|2|^\$|^Ovalith: Unknown option 'bogus'\\..*Try 'Ovalith --help' for more information\\.\$"
    "unknown option before help|--bogus --help|2|^\$|Unknown option 'bogus'"
    "help for Qt's options, which it leaves to Qt|--help-all|2|^\$|Unknown option 'help-all'"
    "Qt option without its value|-platform|2|^\$|^Ovalith: Missing value after '-platform'\\..*Try 'Ovalith --help'"
    "an argument it does not take|due.xml|2|^\$|^Ovalith: Unexpected argument 'due.xml': Ovalith opens no files\\..*Try 'Ovalith --help'"
)

run_cases()
{
    local row name args status out_re err_re
    for row in "${cases[@]}"; do
        IFS='|' read -r name args status out_re err_re <<<"$row"
        read -ra argv <<<"$args"
        (cd "$scratch/work" &&
            exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 \
                timeout 20 "$scratch/bin/Ovalith" "${argv[@]}") \
            >"$scratch/out" 2>"$scratch/err"
        local got=$?
        local out err
        out=$(<"$scratch/out")
        err=$(<"$scratch/err")
        rm -f "$scratch/out" "$scratch/err"
        [[ $got -eq $status ]] || fail "$name ($args): exit status $got, expected $status; stderr: $err"
        # Whole outputs, newlines folded, so that a pattern can span lines.
        [[ $(tr '\n' ' ' <<<"$out" | sed 's/ $//') =~ $out_re ]] ||
            fail "$name ($args): stdout does not match /$out_re/:
$out"
        [[ $(tr '\n' ' ' <<<"$err" | sed 's/ $//') =~ $err_re ]] ||
            fail "$name ($args): stderr does not match /$err_re/:
$err"
    done
}

# No display: one line and status 1, not Qt's abort; a display that cannot be reached likewise.
# --help and --version that cannot write their answer say so, with status 1.
no_window_cases()
{
    local row name display args status err_re
    for row in "no display at all||--|1|^Ovalith: cannot open the window: no display to open the window on" \
        "a display nobody serves|:4095|--|1|^Ovalith: cannot open the window: .*4095" \
        "help to a full disk||--help|1|^Ovalith: cannot write to standard output: No space left on device\$" \
        "version to a full disk||--version|1|^Ovalith: cannot write to standard output: No space left on device\$"; do
        IFS='|' read -r name display args status err_re <<<"$row"
        [[ $args == -- ]] && args=
        (cd "$scratch/work" &&
            exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 ${display:+DISPLAY=$display} \
                timeout 20 "$scratch/bin/Ovalith" $args) >/dev/full 2>"$scratch/err"
        local got=$?
        local err
        err=$(<"$scratch/err")
        rm -f "$scratch/err"
        [[ $got -eq $status ]] || fail "$name: exit status $got, expected $status; stderr: $err"
        [[ $(wc -l <<<"$err") -eq 1 && $err =~ $err_re ]] || fail "$name: stderr is not one line matching /$err_re/:
$err"
    done
}

# Lines that fit a terminal of 80 columns, in the program's own words rather than Qt's.
for args in --help --version; do
    answer=$(env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8 "$scratch/bin/Ovalith" $args)
    wide=$(awk 'length > 79 { print FNR ": " $0 }' <<<"$answer")
    [[ -z $wide ]] || fail "$args: lines of 80 columns or more:
$wide"
    [[ $answer != *Displays* ]] || fail "$args: Qt's own words:
$answer"
done

# First with no settings anywhere: nothing may appear.
before=$(snapshot)
no_window_cases
run_cases
[[ $(snapshot) == "$before" ]] || fail "files appeared or changed without settings:
$(diff <(echo "$before") <(snapshot))"

# Then with a settings file beside the executable and one in the configuration folder.
mkdir -p "$scratch/home/.config/Ovalith"
printf '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\n<Form1><FormVersion>0</FormVersion></Form1>\n' |
    tee "$scratch/bin/Ovalith.xml" >"$scratch/home/.config/Ovalith/Ovalith.xml"
touch -d '2020-01-01 00:00' "$scratch/bin/Ovalith.xml" "$scratch/home/.config/Ovalith/Ovalith.xml"
before=$(snapshot)
no_window_cases
run_cases
[[ $(snapshot) == "$before" ]] || fail "the settings changed:
$(diff <(echo "$before") <(snapshot))"

[[ $failures -eq 0 ]] || exit 1
echo "All command-line cases passed"
