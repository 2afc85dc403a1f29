# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers
# shellcheck shell=bash

# Shared by the benchmark scripts (sourced, not run): the Release build and a display.
# OVALITH_BENCH_PRESET=default measures the everyday build (build/) instead of build-release/.

bench_name=$(basename "$0")
bench_preset=${OVALITH_BENCH_PRESET:-release}
bench_dir=build-$bench_preset
[[ $bench_preset == default ]] && bench_dir=build

bench_fail() { # <sentence> [log file]
    echo "$bench_name: $1" >&2
    if [[ -n ${2:-} && -s $2 ]]; then
        echo "--- the last lines of its output:" >&2
        tail -n 30 "$2" >&2
    fi
    exit 1
}

bench_log=$(mktemp "${TMPDIR:-/tmp}/ovalith-bench-XXXXXX")
bench_xvfb_pid=
bench_cleanup() {
    [[ -n $bench_xvfb_pid ]] && kill "$bench_xvfb_pid" 2>/dev/null
    rm -f "$bench_log"
}
trap bench_cleanup EXIT

# Builds the targets with the benchmark's preset, saying what failed.
bench_build() { # <target>...
    scripts/install-deps.sh test >"$bench_log" 2>&1 ||
        bench_fail "installing the build's packages failed" "$bench_log"
    cmake --preset "$bench_preset" >"$bench_log" 2>&1 ||
        bench_fail "configuring the $bench_preset preset ($bench_dir) failed" "$bench_log"
    cmake --build --preset "$bench_preset" --target "$@" >"$bench_log" 2>&1 ||
        bench_fail "building $* ($bench_dir) failed" "$bench_log"
}

# The caller's display when there is one, else a new Xvfb on a display number it picks itself.
bench_display() {
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    if [[ -n ${DISPLAY:-} ]]; then
        echo "Display: $DISPLAY (the caller's)"
        return
    fi
    command -v Xvfb >/dev/null || bench_fail "no DISPLAY is set and Xvfb is missing (Debian package xvfb)"
    local number_file
    number_file=$(mktemp "${TMPDIR:-/tmp}/ovalith-display-XXXXXX")
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$bench_log" 2>&1 &
    bench_xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $number_file ]] && break
        kill -0 "$bench_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    local number
    number=$(tr -dc 0-9 <"$number_file")
    rm -f "$number_file"
    [[ -n $number ]] || bench_fail "Xvfb did not start" "$bench_log"
    export DISPLAY=:$number
    echo "Display: $DISPLAY (a new Xvfb)"
}
