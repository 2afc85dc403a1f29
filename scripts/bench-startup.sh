#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Start-up benchmark: time from exec to the first painted frame, CPU time to it and peak
# resident memory of Ovalith and of a minimal Qt Widgets program, both Release builds on this
# machine, on the caller's display or else a new Xvfb. Prints the medians and their ratios.
#   scripts/bench-startup.sh [runs]     (default 15 runs each, plus warm-up runs)
# STARTUP_PROBE_SMAPS=<file> on a single run of either program copies its memory map at the
# first frame, for finding where the memory goes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-15}

# shellcheck source=scripts/bench-common.sh
source scripts/bench-common.sh
bench_build ovalith_startup minimal_startup
bench_display

measure() { # prints "<ms> <KiB> <CPU ms>" for one start
    local exe=$1 start out
    start=$(date +%s%N)
    out=$("$exe" 2>"$bench_log") || bench_fail "$exe failed (status $?)" "$bench_log"
    local frame rss cpu
    frame=$(awk '/^first-frame-ns/ {print $2}' <<<"$out")
    rss=$(awk '/^peak-rss-kib/ {print $2}' <<<"$out")
    cpu=$(awk '/^cpu-us/ {print $2}' <<<"$out")
    [[ -n $frame && -n $rss && -n $cpu ]] || bench_fail "$exe printed no figures: $out" "$bench_log"
    awk -v a="$start" -v b="$frame" -v r="$rss" -v c="$cpu" \
        'BEGIN { printf "%.2f %d %.2f\n", (b - a) / 1e6, r, c / 1e3 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

# Each program runs in blocks of five, warmed up first, in rounds ordered minimal, Ovalith,
# Ovalith, minimal: a machine that speeds up or slows down during the run weighs on both alike,
# and short rounds keep a slow spell from falling on one program's runs only.
declare -A ms kib cpu results
block() { # <name> <runs>
    local exe=$bench_dir/bench/startup/$1_startup
    measure "$exe" >/dev/null
    for _ in $(seq "$2"); do results[$1]+="$(measure "$exe")"$'\n'; done
}
for name in minimal ovalith; do
    for _ in 1 2; do measure "$bench_dir/bench/startup/${name}_startup" >/dev/null; done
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
    cpu[$name]=$(grep . <<<"${results[$name]}" | cut -d' ' -f3 | median)
    printf '%-8s first frame %8.2f ms   CPU %7.2f ms   peak RSS %8d KiB   (median of %d)\n' \
        "$name" "${ms[$name]}" "${cpu[$name]}" "${kib[$name]}" "$runs"
done
awk -v o="${ms[ovalith]}" -v m="${ms[minimal]}" -v ok="${kib[ovalith]}" -v mk="${kib[minimal]}" \
    -v oc="${cpu[ovalith]}" -v mc="${cpu[minimal]}" \
    'BEGIN { printf "ratio    first frame %.3fx   CPU %.3fx   memory %+.1f MiB\n", o / m, oc / mc,
             (ok - mk) / 1024 }'
