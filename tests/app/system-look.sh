#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# system-look.sh <Ovalith executable>: under a desktop whose platform theme (qt6ct) gives a dark
# palette, the system look "Windows" picked from the Theme menu while another look is on draws
# the window exactly as starting with "Windows" remembered does: the desktop's palette and
# style, pixel for pixel but for the clock's seconds.
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server, window manager, xdotool, ImageMagick
# or qt6ct: scripts/install-deps.sh test installs them).
set -uo pipefail
program=$(realpath "$1")

for tool in Xvfb openbox xdotool xprop import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done
qt6ct=$(find /usr/lib/*/qt6/plugins/platformthemes /usr/lib/qt6/plugins/platformthemes \
    -name 'libqt6ct.so' 2>/dev/null | head -1)
[[ -n $qt6ct ]] || { echo "SKIP: the qt6ct platform theme is not installed"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for n in $(seq 121 170); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
# Keys go to the active window, which only a running window manager hands out.
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

# The desktop: qt6ct with a dark palette of its own (colour roles in QPalette's order:
# WindowText, Button, Light, Midlight, Dark, Mid, Text, BrightText, ButtonText, Base, Window,
# Shadow, Highlight, HighlightedText, Link, LinkVisited, AlternateBase, NoRole, ToolTipBase,
# ToolTipText, PlaceholderText).
window_colour='#232629'
mkdir -p "$work/config/qt6ct" "$work/runtime"
chmod 700 "$work/runtime"
colours="#ffeff0f1, #ff31363b, #ff474d54, #ff3a4045, #ff1b1e20, #ff2b3034, #ffeff0f1,\
 #ffffffff, #ffeff0f1, #ff1b1e20, #ff232629, #ff000000, #ff3daee9, #ffeff0f1, #ff1d99f3,\
 #ff9b59b6, #ff2a2e32, #ff000000, #ff31363b, #ffeff0f1, #ffa0a4a8"
printf '[ColorScheme]\nactive_colors=%s\ninactive_colors=%s\ndisabled_colors=%s\n' \
    "$colours" "$colours" "$colours" >"$work/dark.conf"
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' \
    "$work/dark.conf" >"$work/config/qt6ct/qt6ct.conf"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORMTHEME=qt6ct
unset QT_QPA_PLATFORM QT_STYLE_OVERRIDE QT_SCALE_FACTOR

# run <name> <remembered look or ""> <keys after the window is up...>: starts a portable copy,
# sends the keys, grabs the window into <name>.png and closes it; the settings stay in <name>/.
run() {
    local name=$1 look=$2
    shift 2
    mkdir "$work/$name"
    cp "$program" "$work/$name/Ovalith"
    if [[ -n $look ]]; then
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<Configuration><Form1><Theme>%s</Theme></Form1></Configuration>\n' \
            "$look" >"$work/$name/Ovalith.xml"
    fi
    (cd "$work/$name" && exec ./Ovalith) &
    local pid=$! window=
    for _ in $(seq 200); do
        window=$(xdotool search --pid "$pid" --onlyvisible --name 'Ovalith' 2>/dev/null | head -1)
        [[ -n $window ]] && break
        sleep 0.05
    done
    if [[ -z $window ]]; then
        fail "$name: no window"
        kill "$pid"
        wait "$pid"
        return
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null
    sleep 0.5
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
    sleep 0.5
    import -window "$window" "$work/$name.png"
    kill -TERM "$pid"
    wait "$pid"
}

most_common_colour() {
    convert "$1" -format %c histogram:info:- | sort -rn | head -1 | grep -o '#[0-9A-F]\{6\}'
}

run started Windows
# The default look, then Options > Theme > its first item, "Windows".
run picked '' alt+o t Return

grep -q '<Theme>Windows</Theme>' "$work/picked/Ovalith.xml" || fail "picking Windows was not remembered"
for name in started picked; do
    [[ -f $work/$name.png ]] || { fail "$name: no picture"; continue; }
    colour=$(most_common_colour "$work/$name.png")
    [[ ${colour,,} == "$window_colour" ]] ||
        fail "$name: the window is drawn on $colour, not on the desktop's $window_colour"
done
if [[ -f $work/started.png && -f $work/picked.png ]]; then
    # Where the two differ at all ("0x0" where nowhere): only in the clock strip, below the
    # menu bar, whose seconds may have moved on.
    box=$(convert "$work/started.png" "$work/picked.png" -compose difference -composite \
        -threshold 0 -format '%@' info: 2>/dev/null)
    if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        height=${BASH_REMATCH[2]} top=${BASH_REMATCH[4]}
        if ((height > 0 && (top < 17 || top + height > 36))); then
            fail "picked from the menu, the window differs from the one started with it at $box"
        fi
    else
        fail "the two pictures cannot be compared ($box)"
    fi
fi

((failures == 0)) && echo "PASS: the system look picked from the menu is the one started with"
exit $((failures > 0))
