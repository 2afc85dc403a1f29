#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Builds the Qt-free libraries and their tests as Windows x86-64 executables with Debian's
# MinGW-w64 cross compiler and runs every test executable under Wine, in a throw-away Wine
# prefix. Installs what is missing with apt-get; no display needed; safe to run again.
#   scripts/test-windows.sh [test arguments]    (e.g. --gtest_filter='Hidden*', --gtest_brief=1)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build-mingw # the mingw preset's build folder

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
# Waits for another install to finish instead of failing on its lock.
apt_wait=(-o DPkg::Lock::Timeout=600)

packages=(cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine wine64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get "${apt_wait[@]}" update -q
    "${sudo[@]}" apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian packages pugixml for this machine only, so the cross build compiles it from Debian's
# source package. apt-get source needs a deb-src line: it gets one in a private list, pointing at
# the archive that serves the binary package, and the machine's apt setup stays as it is.
pugixml_src=$PWD/$build/_deps/pugixml-src
if [[ ! -f $pugixml_src/src/pugixml.cpp ]]; then
    echo "Fetching pugixml's Debian source package"
    apt_dir=$(mktemp -d)
    trap 'rm -rf "$apt_dir"' EXIT
    archive_of() { apt-get --print-uris -qq download libpugixml-dev 2>/dev/null | sed -nE "s|^'(.*)/pool/.*|\1|p"; }
    archive=$(archive_of)
    if [[ -z $archive ]]; then # no package lists yet
        "${sudo[@]}" apt-get "${apt_wait[@]}" update -q
        archive=$(archive_of)
    fi
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    [[ -n $archive && -n $codename ]] || { echo "No Debian archive found for pugixml" >&2; exit 1; }
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" \
             "$apt_dir/source" "$apt_dir/pugixml"
    echo "deb-src $archive $codename main" >"$apt_dir/sources.list"
    apt_opts=(-qq -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
              -o APT::Sandbox::User="$(id -un)")
    apt-get "${apt_opts[@]}" update
    (cd "$apt_dir/source" && apt-get "${apt_opts[@]}" source --download-only pugixml)
    tar -xzf "$apt_dir"/source/pugixml_*.orig.tar.gz -C "$apt_dir/pugixml" --strip-components=1
    mkdir -p "$(dirname "$pugixml_src")"
    rm -rf "$pugixml_src"
    mv "$apt_dir/pugixml" "$pugixml_src" # whole or not at all
    rm -rf "$apt_dir"
    trap - EXIT
fi

# The mingw preset builds in build-mingw and finds pugixml where it was unpacked above.
cmake --preset mingw --log-level=WARNING
cmake --build --preset mingw -j2

# A fresh prefix per run, no display, Wine's debug output off, no Mono or Gecko install. Under the
# C.UTF-8 locale Wine takes the ANSI code page of US English (1252) and hands non-ASCII file names
# to Linux as UTF-8 (a locale that is not installed would leave it ASCII only). One wineserver
# serves the whole run; its socket folder goes under TMPDIR, so removing the run folder leaves
# nothing behind.
run_dir=$(mktemp -d)
mkdir "$run_dir/prefix" "$run_dir/tmp"
# Wine's debugger is off too: a crash then ends the program at once with a non-zero exit code,
# where the debugger would dump for seconds and sometimes leave the exit code 0.
export WINEPREFIX=$run_dir/prefix TMPDIR=$run_dir/tmp WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES
export LANG=C.UTF-8
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$run_dir"
}
trap stop_wine EXIT
wineserver -p
if ! wine wineboot --init >"$run_dir/wineboot.log" 2>&1; then
    cat "$run_dir/wineboot.log" >&2
    echo "Creating the Wine prefix failed" >&2
    exit 1
fi

mapfile -t tests < <(find "$build/tests" -name '*_tests.exe' | sort)
[[ ${#tests[@]} -gt 0 ]] || { echo "No test executables in $build/tests" >&2; exit 1; }

passed=0 failed=0 failed_exes=()
for exe in "${tests[@]}"; do
    echo "=== ${exe#"$build/"} (Wine)"
    log=$run_dir/test.log
    status=0
    # Wine's exit code is the test program's; a crash or a time-out gives non-zero as well.
    # The console writes CR LF: plain LF keeps the log greppable.
    timeout 600 wine "$exe" "$@" 2>&1 | tr -d '\r' | tee "$log" || status=$?
    # Each failed test ends on its own "[  FAILED  ] name (n ms)" line, in brief output too.
    n=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log" | tail -1)
    f=$(grep -cE '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$log" || true)
    passed=$((passed + ${n:-0}))
    failed=$((failed + f))
    # A test program that did not get to its closing line failed, whatever its exit code.
    if ! grep -qE '^\[==========\] [0-9]+ tests? from .* ran\.' "$log" && [[ $status -eq 0 ]]; then
        status=1
    fi
    if [[ $status -ne 0 ]]; then
        failed_exes+=("${exe#"$build/"} (exit $status)")
        [[ $f -gt 0 ]] || failed=$((failed + 1)) # a crash, a time-out or a run that never ended
    fi
done

for e in "${failed_exes[@]}"; do echo "FAILED under Wine: $e"; done
echo "Windows: $passed passed, $failed failed"
[[ ${#failed_exes[@]} -eq 0 ]]
