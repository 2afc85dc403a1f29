# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Sourced by the accessibility tests: a desktop of the test's own (an X server, a window
# manager, a D-Bus session and the accessibility bus) and a portable copy of the program in
# $work/app. Installs what is missing when run as root (CI); extra packages as "command:package"
# in $desktop_needs. Sets $work and $pids; the caller's EXIT trap calls desktop_cleanup.

desktop_install() {
    local need=() c
    for c in Xvfb:xvfb openbox:openbox xdotool:xdotool xprop:x11-utils dbus-launch:dbus-x11 \
        ${desktop_needs[@]+"${desktop_needs[@]}"}; do
        command -v "${c%%:*}" >/dev/null || need+=("${c#*:}")
    done
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || need+=(at-spi2-core)
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || need+=(python3-pyatspi)
    ((${#need[@]})) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "missing ${need[*]} (scripts/install-deps.sh test installs them)" >&2
        exit 1
    fi
    apt-get -o DPkg::Lock::Timeout=120 update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -qq \
        --no-install-recommends "${need[@]}" >/dev/null
}

desktop_cleanup() {
    local pid
    for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}

# desktop_start <Ovalith executable>
desktop_start() {
    local program n
    program=$(realpath "$1")
    desktop_install
    work=$(mktemp -d)
    pids=()
    # A free display number, never one in use by someone else.
    for n in $(seq 70 120); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
    done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$n"
    for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    export XDG_RUNTIME_DIR=$work/runtime QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    openbox >/dev/null 2>&1 &
    pids+=($!)
    # Keys go to the active window, which only a running window manager hands out.
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    # A portable copy with a settings file of its own: the run leaves nothing behind.
    mkdir "$work/app"
    cp "$program" "$work/app/Ovalith"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR
}
