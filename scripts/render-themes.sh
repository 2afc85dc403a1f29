#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Draws the real window in each of its four looks into renders/themes/, without a display:
# the information panel open, the Theme and Options menus open, the due-date calendar open, the
# Details dialog, a tooltip with the "Style not found" box, and the date pickers' states; each at
# 1x, 1.5x and 2x (1.5x shows any mark or arrow that is a bitmap scaled up).
# Builds with the default preset, in build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=build # the default preset's build folder
[[ -f $build/CMakeCache.txt ]] || cmake --preset default
cmake --build --preset default --target render_themes
# A desktop-sized virtual screen: on the default small one, message boxes wrap their text at 2x.
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
cat >"$screen" <<'JSON'
{ "screens": [ { "name": "render", "x": 0, "y": 0, "width": 1920, "height": 1200,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$screen"
"$build/tools/render-themes/render_themes" renders/themes
QT_SCALE_FACTOR=1.5 "$build/tools/render-themes/render_themes" renders/themes
QT_SCALE_FACTOR=2 "$build/tools/render-themes/render_themes" renders/themes
