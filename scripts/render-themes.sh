#!/usr/bin/env bash
# Draws the real window in each of its four looks into renders/themes/, without a display:
# the information panel open, the Theme menu open, the due-date calendar open, and a tooltip
# with the "Style not found" box; each at 1x and 2x.
# Usage: scripts/render-themes.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build}
[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target render_themes
export QT_QPA_PLATFORM=offscreen
"$build/tools/render-themes/render_themes" renders/themes
QT_SCALE_FACTOR=2 "$build/tools/render-themes/render_themes" renders/themes
