#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# unparseable-settings.sh <Ovalith executable>: a portable copy of the program starts, on the
# offscreen platform, beside a settings file that names the theme "Pink" but that a conforming
# XML parser refuses, and is closed by SIGTERM (which saves as the close box does). The program
# must start with the defaults, keep the file byte for byte as "Ovalith.xml.bad" and leave a
# settings file that xmllint parses.
# Exit codes: 0 passed, 1 failed, 77 skipped (no xmllint: package libxml2-utils).
set -uo pipefail
program=$1
command -v xmllint >/dev/null || { echo "SKIP: xmllint not found (libxml2-utils)"; exit 77; }
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Waits until the process has a handler for SIGTERM (bit 15 of its caught-signal mask).
wait_for_handler() {
    local pid=$1 mask
    for _ in $(seq 200); do
        mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
        [[ -n $mask ]] && (( (16#$mask >> 14) & 1 )) && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to 20 s for the process to end; its exit status, or 124 when it did not end.
wait_for_exit() {
    local pid=$1
    for _ in $(seq 400); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    return 124
}

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

# name, then what comes before the theme (printf format: \001 is U+0001)
run() {
    local name=$1 before=$2
    local dir="$work/$name"
    mkdir -p "$dir"
    cp "$program" "$dir/Ovalith"
    printf '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\r\n<Configuration>\r\n  <Form1>\r\n    '"$before"'\r\n    <Theme>Pink</Theme>\r\n  </Form1>\r\n</Configuration>\r\n' \
        >"$dir/Ovalith.xml"
    cp "$dir/Ovalith.xml" "$dir/original"
    if xmllint --noout "$dir/original" 2>/dev/null; then
        fail "$name" "xmllint takes the file: the case tests nothing"
        return
    fi
    (cd "$dir" && QT_QPA_PLATFORM=offscreen exec ./Ovalith >"$dir/output" 2>&1) &
    local pid=$!
    if ! wait_for_handler "$pid"; then
        kill -KILL "$pid" 2>/dev/null
        fail "$name" "no handler for SIGTERM"
        return
    fi
    sleep 0.5
    kill -TERM "$pid"
    wait_for_exit "$pid"
    local status=$?
    if [[ $status -ne 0 ]]; then
        fail "$name" "exit status $status: $(cat "$dir/output")"
    elif ! cmp -s "$dir/original" "$dir/Ovalith.xml.bad"; then
        fail "$name" "the file was not kept aside as Ovalith.xml.bad, byte for byte"
    elif ! xmllint --noout "$dir/Ovalith.xml"; then
        fail "$name" "the file left behind does not parse: $(cat "$dir/Ovalith.xml")"
    elif grep -q "<Theme>Pink</Theme>" "$dir/Ovalith.xml" ||
        ! grep -q "<FormVersion>0</FormVersion>" "$dir/Ovalith.xml"; then
        fail "$name" "the run did not start from the defaults: $(cat "$dir/Ovalith.xml")"
    else
        echo "ok $name"
    fi
}

run control-in-comment '<!-- a\001z -->'
run control-in-text '<Note>a\001z</Note>'
run reference-to-control '<Note>&#1;</Note>'
run reference-to-noncharacter '<Note>&#xFFFE;</Note>'
run hyphens-in-comment '<!-- a -- z -->'
run attribute-twice '<Note a="1" a="2"/>'

exit $((failures > 0))
