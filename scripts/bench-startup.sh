#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Start-up benchmark: time from exec to the first painted frame and peak resident memory of
# Ovalith and of a minimal Qt Widgets program, both Release builds on this machine, under Xvfb
# (started here when there is no display). Prints the medians and their ratio.
#   scripts/bench-startup.sh [runs]     (default 15 runs each, plus warm-up runs)
# STARTUP_PROBE_SMAPS=<file> on a single run of either program copies its memory map at the
# first frame, for finding where the memory goes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-15}

scripts/install-deps.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target ovalith_startup minimal_startup >/dev/null

xvfb_pid=
if [[ -z "${DISPLAY:-}" ]]; then
    export DISPLAY=:97
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null' EXIT
    sleep 1
fi
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

measure() { # prints "<ms> <KiB>" for one start
    local exe=$1 start out
    start=$(date +%s%N)
    out=$("$exe")
    local frame rss
    frame=$(awk '/^first-frame-ns/ {print $2}' <<<"$out")
    rss=$(awk '/^peak-rss-kib/ {print $2}' <<<"$out")
    awk -v a="$start" -v b="$frame" -v r="$rss" 'BEGIN { printf "%.2f %d\n", (b - a) / 1e6, r }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

# Each program runs in blocks of five, warmed up first, in rounds ordered minimal, Ovalith,
# Ovalith, minimal: a machine that speeds up or slows down during the run weighs on both alike,
# and short rounds keep a slow spell from falling on one program's runs only.
declare -A ms kib results
block() { # <name> <runs>
    local exe=build-release/bench/startup/$1_startup
    measure "$exe" >/dev/null
    for _ in $(seq "$2"); do results[$1]+="$(measure "$exe")"$'\n'; done
}
for name in minimal ovalith; do
    for _ in 1 2; do measure "build-release/bench/startup/${name}_startup" >/dev/null; done
done
left=$runs
while (( left > 0 )); do
    first=$(( left < 5 ? (left + 1) / 2 : 5 )); left=$(( left - first ))
    second=$(( left < 5 ? left : 5 )); left=$(( left - second ))
    block minimal "$first"; block ovalith "$first"
    if (( second > 0 )); then block ovalith "$second"; block minimal "$second"; fi
done
for name in minimal ovalith; do
    ms[$name]=$(grep . <<<"${results[$name]}" | cut -d' ' -f1 | median)
    kib[$name]=$(grep . <<<"${results[$name]}" | cut -d' ' -f2 | median)
    printf '%-8s first frame %8.2f ms   peak RSS %8d KiB   (median of %d)\n' \
        "$name" "${ms[$name]}" "${kib[$name]}" "$runs"
done
awk -v o="${ms[ovalith]}" -v m="${ms[minimal]}" -v ok="${kib[ovalith]}" -v mk="${kib[minimal]}" \
    'BEGIN { printf "ratio    first frame %.3fx   memory %+.1f MiB\n", o / m, (ok - mk) / 1024 }'
