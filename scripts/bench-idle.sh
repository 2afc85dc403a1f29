#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Idle benchmark: CPU time and wake-ups of Ovalith left alone with its window open, against a
# minimal Qt clock (a label set once a second), both Release builds, on the caller's display or
# else a new Xvfb. Each program settles for a few seconds, then is watched for the given time.
#   scripts/bench-idle.sh [seconds]     (default 30)
# CPU time is the sum over the program's threads of the kernel's run time; a wake-up is a
# voluntary switch (a sleep that ended), also summed over threads: preemption by a busy machine
# does not count.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-30}
settle=5

# shellcheck source=scripts/bench-common.sh
source scripts/bench-common.sh
bench_build Ovalith idle_minimal
bench_display

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalith-idle-XXXXXX")
app_pid=
stop_app() { # the program ends on SIGTERM, which is its wait's status: not a failure here
    if [[ -n $app_pid ]]; then
        kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    fi
    app_pid=
}
trap 'stop_app; rm -rf "$scratch"; bench_cleanup' EXIT
# A copy of its own, so that its settings file is a scratch one beside it.
mkdir -p "$scratch/bin" "$scratch/home"
cp "$bench_dir/src/app/Ovalith" "$bench_dir/bench/startup/idle_minimal" "$scratch/bin/"

counters() { # prints "<CPU ns> <switches>" summed over the threads of process $1
    local pid=$1 cpu=0 switches=0 task
    for task in /proc/"$pid"/task/*; do
        read -r ns _ <"$task/schedstat" || continue
        cpu=$((cpu + ns))
        switches=$((switches + $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")))
    done
    echo "$cpu $switches"
}

declare -A cpu_ms wakeups
for name in idle_minimal Ovalith; do
    HOME=$scratch/home "$scratch/bin/$name" >"$bench_log" 2>&1 &
    app_pid=$!
    sleep "$settle"
    kill -0 "$app_pid" 2>/dev/null || bench_fail "$name ended during its first $settle seconds" "$bench_log"
    read -r cpu0 sw0 < <(counters "$app_pid")
    sleep "$seconds"
    kill -0 "$app_pid" 2>/dev/null || bench_fail "$name ended while it was watched" "$bench_log"
    read -r cpu1 sw1 < <(counters "$app_pid")
    stop_app
    cpu_ms[$name]=$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.2f", (b - a) / 1e6 }')
    wakeups[$name]=$((sw1 - sw0))
    printf '%-13s CPU %8.2f ms   wake-ups %6d   (over %d s)\n' \
        "$name" "${cpu_ms[$name]}" "${wakeups[$name]}" "$seconds"
done
awk -v oc="${cpu_ms[Ovalith]}" -v mc="${cpu_ms[idle_minimal]}" \
    -v ow="${wakeups[Ovalith]}" -v mw="${wakeups[idle_minimal]}" \
    'BEGIN { printf "ratio         CPU %.2fx   wake-ups %.2fx\n", oc / mc, ow / mw }'
