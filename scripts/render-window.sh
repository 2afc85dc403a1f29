#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Draws the window in its main states into renders/window/*.png, at 1x, 1.5x and 2x, without a
# display.
# Builds with the default preset, in build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build # the default preset's build folder
[[ -f $build/CMakeCache.txt ]] || cmake --preset default
cmake --build --preset default --target render_window
export QT_QPA_PLATFORM=offscreen
"$build/tools/render-window/render_window" renders/window
QT_SCALE_FACTOR=1.5 "$build/tools/render-window/render_window" renders/window
QT_SCALE_FACTOR=2 "$build/tools/render-window/render_window" renders/window
