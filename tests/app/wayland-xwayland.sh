#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# wayland-xwayland.sh <Ovalith executable>
#
# A Wayland session for real: weston's headless backend with XWayland. Started there without a
# platform of the user's, the program must use the X11 plugin, show its window on XWayland's X
# display, close when asked as a window manager asks (the compositor has no input devices, so
# no key can be pressed) with status 0, and write its settings. Given a platform, by
# QT_QPA_PLATFORM or -platform, it must use that one instead.
# Exit codes: 0 passed, 1 failed (with the reason on stderr), 77 a tool is missing (skipped).
set -uo pipefail

program=$1

title='Ovalith - Tamsel Software'
start_timeout=30
exit_timeout=20

declare -A tool_package=([weston]=weston [Xwayland]=xwayland [xdotool]=xdotool
                         [timeout]=coreutils [python3]=python3)
for tool in "${!tool_package[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian package ${tool_package[$tool]})"
        exit 77
    fi
done
# Without Qt's Wayland plugin Qt would fall back to X11 by itself, and the test would prove
# nothing.
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
    echo "SKIP: Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)"
    exit 77
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalith-wayland-XXXXXX") || exit 1
weston_pid=
app_pid=
cleanup()
{
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $app_pid ]] && wait "$app_pid" 2>/dev/null
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null
    [[ -n $weston_pid ]] && wait "$weston_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

show_log()
{
    echo "--- $1:" >&2
    tail -n 40 "$2" >&2
}

runtime=$scratch/runtime
mkdir -p "$runtime" "$scratch/bin" "$scratch/work" && chmod 700 "$runtime"
# A copy of its own, so that the settings it writes beside itself stay in the scratch folder.
cp "$program" "$scratch/bin/Ovalith" || exit 1

# --- the compositor ---------------------------------------------------------------------------

socket=ovalith-test-$$
# XWayland starts on the first X client; weston logs the display it listens on at once. The
# outer timeout ends weston even if this script is killed before its cleanup runs.
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
    timeout 250 weston --backend=headless-backend.so --xwayland --socket="$socket" \
    --no-config --idle-time=0 --width=1280 --height=1024 --log="$scratch/weston.log" \
    >"$scratch/weston.out" 2>&1 &
weston_pid=$!
display=
for _ in $(seq 150); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$scratch/weston.log" 2>/dev/null | head -n 1)
    [[ -n $display && -S $runtime/$socket ]] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.2
done
if [[ -z $display || ! -S $runtime/$socket ]]; then
    show_log "weston log" "$scratch/weston.log"
    fail "weston did not offer a Wayland socket and an X display within 30 s"
fi
echo "weston: Wayland socket $socket, XWayland display $display"

# --- the program, as a Wayland desktop starts it -------------------------------------------

session=(PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8
         WAYLAND_DISPLAY="$socket" DISPLAY="$display" XDG_SESSION_TYPE=wayland
         QT_DEBUG_PLUGINS=1)

running()
{
    kill -0 "$app_pid" 2>/dev/null && [[ $(ps -o stat= -p "$app_pid" 2>/dev/null) != Z* ]]
}

# start <log> [env...] -- [arguments...]
start()
{
    local log=$1
    shift
    local extra=()
    while [[ $1 != -- ]]; do
        extra+=("$1")
        shift
    done
    shift
    (cd "$scratch/work" &&
        exec env -i "${session[@]}" "${extra[@]}" timeout 120 "$scratch/bin/Ovalith" "$@") \
        >"$log" 2>&1 &
    app_pid=$!
}

# The platform plugin Qt loaded, from its plugin log.
loaded_platform()
{
    sed -n 's|.*/platforms/libq\([a-z-]*\)\.so" loaded library.*|\1|p' "$1" | head -n 1
}

# 1. No platform chosen: the X11 plugin, the window on XWayland, closed as by its close button.
log=$scratch/default.log
start "$log" --
window=
for _ in $(seq $((start_timeout * 5))); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    running || break
    sleep 0.2
done
if [[ -z $window ]]; then
    show_log "program output" "$log"
    show_log "weston log" "$scratch/weston.log"
    running || fail "the program ended before showing its window"
    fail "no visible window named '$title' on XWayland within $start_timeout s"
fi
platform=$(loaded_platform "$log")
[[ $platform == xcb ]] || fail "the program loaded the '$platform' platform plugin, expected xcb"
echo "Window '$title' is on XWayland's display, drawn through the xcb plugin"

DISPLAY=$display timeout 10 python3 "$(dirname "$0")/x11-close-window.py" "$window" ||
    fail "could not ask the window to close"
for _ in $(seq $((exit_timeout * 5))); do
    running || break
    sleep 0.2
done
if running; then
    show_log "program output" "$log"
    fail "the program did not close within $exit_timeout s of the request"
fi
wait "$app_pid"
status=$?
app_pid=
if [[ $status -ne 0 ]]; then
    show_log "program output" "$log"
    fail "the program exited with status $status"
fi
[[ -f $scratch/bin/Ovalith.xml || -f $scratch/home/.config/Ovalith/Ovalith.xml ]] ||
    fail "the program wrote no settings file"
echo "The program closed cleanly when asked and kept its settings"

# 2. A platform the user chose is kept; the program is ended once its plugin is loaded.
# name | environment -- arguments | plugin expected
choices=(
    "QT_QPA_PLATFORM=wayland|QT_QPA_PLATFORM=wayland --|wayland-generic"
    "QT_QPA_PLATFORM=offscreen|QT_QPA_PLATFORM=offscreen --|offscreen"
    "-platform offscreen|-- -platform offscreen|offscreen"
)
for row in "${choices[@]}"; do
    IFS='|' read -r name words expected <<<"$row"
    read -ra words <<<"$words"
    log=$scratch/chosen.log
    start "$log" "${words[@]}"
    platform=
    for _ in $(seq $((start_timeout * 5))); do
        platform=$(loaded_platform "$log")
        [[ -n $platform ]] && break
        running || break
        sleep 0.2
    done
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
    if [[ $platform != "$expected" ]]; then
        show_log "program output" "$log"
        fail "with $name, the program loaded the '${platform:-no}' platform plugin, expected $expected"
    fi
    echo "With $name, the program keeps the user's platform"
done
