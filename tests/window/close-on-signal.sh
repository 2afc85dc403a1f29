#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# close-on-signal.sh <Ovalith executable>: a portable copy of the program, started on the
# offscreen platform beside a settings file of its own, gets SIGTERM, SIGINT or SIGHUP. Each must
# close the window as the close box does: exit status 0, and the settings file written with the
# run's values. Also with the "Style not found" box still open at start-up, and with the signal
# arriving before the window is shown. A signal ignored at start stays ignored.
set -uo pipefail
program=$1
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

run() {
    local name=$1 signal=$2 theme=$3 delay=$4
    local dir="$work/$name"
    mkdir -p "$dir"
    cp "$program" "$dir/Ovalith"
    printf '<?xml version="1.0" encoding="UTF-8" standalone="no"?>\r\n<Configuration>\r\n  <Form1>\r\n    <Theme>%s</Theme>\r\n  </Form1>\r\n</Configuration>\r\n' \
        "$theme" >"$dir/Ovalith.xml"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen exec ./Ovalith >"$dir/output" 2>&1) &
    local pid=$!
    if ! wait_for_handler "$pid"; then
        echo "FAIL $name: no handler for SIGTERM"
        failures=$((failures + 1))
        kill -KILL "$pid" 2>/dev/null
        return
    fi
    sleep "$delay"
    kill "-$signal" "$pid"
    wait_for_exit "$pid"
    local status=$?
    local file
    file=$(cat "$dir/Ovalith.xml")
    if [[ $status -ne 0 ]]; then
        echo "FAIL $name: exit status $status"
        failures=$((failures + 1))
    elif [[ $file != *"<FormVersion>0</FormVersion>"* || $file != *"<NormPos>"* ||
            $file != *"<ViewZodiac_Checked>TRUE</ViewZodiac_Checked>"* ||
            $file != *"<Theme>$theme</Theme>"* ]]; then
        echo "FAIL $name: settings not written:"
        echo "$file"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

# Started with SIGHUP and SIGINT ignored (nohup, a shell's background job): they stay ignored,
# and SIGTERM still closes the window as the close box does.
run_ignored() {
    local name=ignored dir="$work/ignored"
    mkdir -p "$dir"
    cp "$program" "$dir/Ovalith"
    (cd "$dir" && trap '' HUP INT && QT_QPA_PLATFORM=offscreen exec ./Ovalith >"$dir/output" 2>&1) &
    local pid=$!
    if ! wait_for_handler "$pid"; then
        echo "FAIL $name: no handler for SIGTERM"
        failures=$((failures + 1))
        kill -KILL "$pid" 2>/dev/null
        return
    fi
    sleep 1
    kill -HUP "$pid"
    kill -INT "$pid"
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "FAIL $name: closed on an ignored SIGHUP or SIGINT"
        failures=$((failures + 1))
        return
    fi
    kill -TERM "$pid"
    wait_for_exit "$pid"
    local status=$?
    if [[ $status -ne 0 || $(cat "$dir/Ovalith.xml" 2>/dev/null) != *"<NormPos>"* ]]; then
        echo "FAIL $name: exit status $status after SIGTERM, or settings not written"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

run term TERM "Sky" 1
run int INT "Pink" 1
run hup HUP "Light Green" 1
run term-before-show TERM "Sky" 0
run term-with-box-open TERM "Nope" 1
run_ignored

exit $((failures > 0))
