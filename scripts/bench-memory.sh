#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Memory under use: drives the window in-process (offscreen) round after round as a user does:
# Go, open and close Details, open and close Start From, Save to Calendar through the file
# dialog (replacing the file of the round before), switch to the next look. Prints the
# resident size and the heap in use every 50 rounds, the growth per round, then the growth
# from round 50 (Qt's caches are full by then) to the last round, and fails when it exceeds
# the allowance.
#   scripts/bench-memory.sh [rounds] [allowed growth in KiB]     (default 1000 and 256)
# By round 50 every look has been applied a dozen times and each of Qt's caches holds what it
# holds for it; from there 2,000 rounds add under 8 KiB. The allowance leaves room for the
# allocator's pages and still fails a leak of 256 bytes a round within 1,000 rounds. The heap
# figures follow the look of the round (a sheet's caches), so compare rounds four apart.
# Runs at low priority; 1,000 rounds take a few minutes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=${1:-1000}
allowed=${2:-256}

if ! { cmake --preset default && cmake --build --preset default -j2 --target memory_drive; } \
    >/tmp/bench-memory-build.$$.log 2>&1; then
    cat /tmp/bench-memory-build.$$.log >&2
    rm -f /tmp/bench-memory-build.$$.log
    echo "bench-memory: the driver did not build (output above)" >&2
    exit 1
fi
rm -f /tmp/bench-memory-build.$$.log

out=$(QT_QPA_PLATFORM=offscreen nice -n 10 build/bench/memory/memory_drive "$rounds" 50) || {
    echo "$out"
    echo "bench-memory: the driver failed" >&2
    exit 1
}
echo "$out"
awk -v allowed="$allowed" '
    $1 == "round" { rss[$2] = $4; heap[$2] = $6; last = $2 }
    END {
        if (!(50 in rss) || last <= 50) { print "bench-memory: fewer than 50 rounds ran" > "/dev/stderr"; exit 1 }
        growth = rss[last] - rss[50]
        printf "resident after round 50: %d KiB, after round %d: %d KiB, growth %+d KiB (heap %+d KiB); allowed %d KiB\n",
               rss[50], last, rss[last], growth, heap[last] - heap[50], allowed
        exit growth > allowed
    }' <<<"$out"
