#!/usr/bin/env bash
# Draws the window in its main states into renders/window/*.png, at 1x, 1.5x and 2x, without a
# display.
# Usage: scripts/render-window.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build}
[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target render_window
export QT_QPA_PLATFORM=offscreen
"$build/tools/render-window/render_window" renders/window
QT_SCALE_FACTOR=1.5 "$build/tools/render-window/render_window" renders/window
QT_SCALE_FACTOR=2 "$build/tools/render-window/render_window" renders/window
