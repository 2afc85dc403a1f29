#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# deb-install-start.sh <cpack> <CPackConfig.cmake> <version>
#
# Builds the .deb from a finished build folder, checks its control fields and contents, has
# lintian check it (no error, no warning), asks the unpacked program for its version and help
# without a display, then starts it there the way a desktop would: its own
# X server (Xvfb, no window manager), a fresh home folder, another working folder. The program
# must show its window, close on its Exit key (F4) and leave its settings in
# ~/.config/Ovalith/Ovalith.xml, not beside the executable.
# Exit codes: 0 passed, 1 failed (with the reason on stderr), 77 a tool is missing (skipped).
set -uo pipefail

cpack=$1
cpack_config=$2
version=$3

title='Ovalith - Tamsel Software'
app_id=org.ovalith.Ovalith
# Each wait is bounded; together they stay well inside the test's CTest timeout.
start_timeout=30
exit_timeout=20

declare -A tool_package=([dpkg-deb]=dpkg [dpkg-shlibdeps]=dpkg-dev [Xvfb]=xvfb
                         [xdotool]=xdotool [timeout]=coreutils [lintian]=lintian)
for tool in "${!tool_package[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian package ${tool_package[$tool]})"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovalith-deb-XXXXXX") || exit 1
xvfb_pid=
app_pid=
cleanup()
{
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    [[ -n $app_pid ]] && wait "$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null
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

# --- the package ------------------------------------------------------------------------------

if ! "$cpack" -G DEB --config "$cpack_config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    show_log "cpack output" "$scratch/cpack.log"
    fail "cpack could not build the .deb (is the build complete?)"
fi
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb in $scratch/out, found: ${debs[*]}"
deb=${debs[0]}
echo "Built $(basename "$deb")"

field()
{
    dpkg-deb --field "$deb" "$1"
}
expect_field()
{
    local value
    value=$(field "$1")
    [[ $value == "$2" ]] || fail "control field $1 is '$value', expected '$2'"
}
expect_field Package ovalith
expect_field Version "$version"
expect_field Section utils
expect_field Priority optional
expect_field Maintainer 'Ovalith developers <dev@ovalith.invalid>'
if command -v dpkg >/dev/null 2>&1; then
    expect_field Architecture "$(dpkg --print-architecture)"
fi
[[ -n $(field Description) ]] || fail "control field Description is empty"

depends=$(field Depends)
echo "Depends: $depends"
# Package names only, one a line, without versions or alternatives' bars.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$')
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 qt6-qpa-plugins libc6; do
    grep -qx "$needed" <<<"$depends_names" || fail "Depends does not name $needed: $depends"
done

root=$scratch/root
dpkg-deb --extract "$deb" "$root" || fail "dpkg-deb could not unpack $deb"

outside=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' || true)
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"

expected_files=(
    usr/bin/Ovalith
    usr/share/applications/$app_id.desktop
    usr/share/metainfo/$app_id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$app_id.svg
    usr/share/doc/ovalith/copyright
    usr/share/doc/ovalith/fonts-OFL.txt
    usr/share/doc/ovalith/changelog.gz
    usr/share/man/man1/Ovalith.1.gz
)
for f in "${expected_files[@]}"; do
    [[ -f $root/$f && -s $root/$f ]] || fail "the package lacks /$f (or it is empty)"
done
[[ -x $root/usr/bin/Ovalith ]] || fail "/usr/bin/Ovalith is not executable"
# The lower-case names Debian users type: links within their folders, not copies.
[[ -L $root/usr/bin/ovalith && $(readlink "$root/usr/bin/ovalith") == Ovalith ]] ||
    fail "/usr/bin/ovalith is not a link to Ovalith"
[[ -L $root/usr/share/man/man1/ovalith.1.gz &&
    $(readlink "$root/usr/share/man/man1/ovalith.1.gz") == Ovalith.1.gz ]] ||
    fail "the manual page is not linked as ovalith.1.gz"
cmp -s "$root/usr/share/doc/ovalith/fonts-OFL.txt" "$(dirname "$0")/../../resources/fonts/OFL.txt" ||
    fail "the installed font licence differs from resources/fonts/OFL.txt"

# A PNG's width and height are the big-endian words at bytes 16 and 20 of its header.
png_size()
{
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}
for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [[ -f $png ]] || fail "the package lacks the ${size}x${size} icon"
    [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
        fail "${size}x${size} icon is not a PNG"
    [[ $(png_size "$png") == "${size}x${size}" ]] ||
        fail "${size}x${size} icon is $(png_size "$png") pixels"
done
echo "Control fields and contents are as expected"

# Every tag at error or warning level fails; the informational ones are shown for the record.
if ! lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
    show_log "lintian" "$scratch/lintian.log"
    fail "lintian found errors or warnings in the package"
fi
grep -v 'running with root privileges' "$scratch/lintian.log" >&2
echo "lintian: no errors, no warnings"

# --version and --help from the unpacked program: no display, nothing written.
root_listing=$(cd "$root" && find . | sort)
no_display=(env -i PATH=/usr/bin:/bin HOME="$scratch/nohome" LANG=C.UTF-8)
out=$("${no_display[@]}" "$root/usr/bin/Ovalith" --version 2>&1) || fail "--version failed: $out"
# The first line names the program and its version; the copyright and licence follow.
[[ ${out%%$'\n'*} == "Ovalith $version" ]] ||
    fail "--version printed '$out', expected 'Ovalith $version' first"
out=$("${no_display[@]}" "$root/usr/bin/ovalith" --version 2>&1) || fail "ovalith --version failed: $out"
[[ ${out%%$'\n'*} == "Ovalith $version" ]] ||
    fail "ovalith --version printed '$out', expected 'Ovalith $version' first"
out=$("${no_display[@]}" "$root/usr/bin/Ovalith" --help 2>&1) || fail "--help failed: $out"
grep -q -- '--version' <<<"$out" || fail "--help does not list --version: $out"
[[ ! -e $scratch/nohome && $(cd "$root" && find . | sort) == "$root_listing" ]] ||
    fail "--version or --help wrote files"
echo "--version and --help answer without a display"

# --- the unpacked program, started as from a desktop -----------------------------------------

home=$scratch/home
elsewhere=$scratch/elsewhere
runtime=$scratch/runtime
mkdir -p "$home" "$elsewhere" "$runtime" && chmod 700 "$runtime"

# Xvfb picks a free display itself and writes its number once it accepts clients. The outer
# timeout ends it even if this script is killed before its cleanup runs.
timeout 280 Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 100); do
    display=$(head -n 1 "$scratch/display" 2>/dev/null)
    [[ -n $display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $display ]]; then
    show_log "Xvfb output" "$scratch/xvfb.log"
    fail "Xvfb did not start within 10 s"
fi
export DISPLAY=:$display

# A clean environment: no XDG_CONFIG_HOME or QT_QPA_PLATFORM from the test run leaks in; only
# a sanitizer build's options pass, with the system libraries' leaks set aside.
keep=("LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")" && pwd)/system-leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}")
for name in ASAN_OPTIONS UBSAN_OPTIONS; do
    [[ -n ${!name:-} ]] && keep+=("$name=${!name}")
done
(cd "$elsewhere" &&
    exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "${keep[@]}" timeout 120 "$root/usr/bin/Ovalith") \
    >"$scratch/app.log" 2>&1 &
app_pid=$!

running()
{
    kill -0 "$app_pid" 2>/dev/null && [[ $(ps -o stat= -p "$app_pid" 2>/dev/null) != Z* ]]
}

window=
for _ in $(seq $((start_timeout * 5))); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    running || break
    sleep 0.2
done
if [[ -z $window ]]; then
    show_log "program output" "$scratch/app.log"
    running || fail "the program ended before showing its window"
    fail "no visible window named '$title' within $start_timeout s"
fi
echo "Window '$title' is on the screen"

# No window manager: give the window the keyboard focus, then press its Exit key through XTEST
# (a synthetic key event sent to the window is ignored without focus).
timeout 10 xdotool windowfocus --sync "$window" || fail "could not give the window the focus"
timeout 10 xdotool key F4 || fail "could not press F4"

for _ in $(seq $((exit_timeout * 5))); do
    running || break
    sleep 0.2
done
if running; then
    show_log "program output" "$scratch/app.log"
    fail "the program did not close within $exit_timeout s of its Exit key"
fi
wait "$app_pid"
status=$?
app_pid=
if [[ $status -ne 0 ]]; then
    show_log "program output" "$scratch/app.log"
    fail "the program exited with status $status"
fi

settings=$home/.config/Ovalith/Ovalith.xml
[[ -f $settings ]] || fail "no settings file at ~/.config/Ovalith/Ovalith.xml; home holds:
$(cd "$home" && find . -type f)"
grep -q '<FormVersion>0</FormVersion>' "$settings" || fail "the settings file lacks FormVersion:
$(cat "$settings")"
[[ ! -e $root/usr/bin/Ovalith.xml ]] || fail "a settings file was written beside the executable"
stray=$(ls -A "$root/usr/bin" | grep -vx -e Ovalith -e ovalith)
[[ -z $stray ]] || fail "files left beside the executable: $stray"
[[ -z $(ls -A "$elsewhere") ]] || fail "files left in the working folder: $(ls -A "$elsewhere")"

echo "The program closed cleanly and kept its settings in ~/.config/Ovalith/Ovalith.xml"
