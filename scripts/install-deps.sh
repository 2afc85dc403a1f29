#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Installs, from Debian's packages, whatever the build, the tests and the program still lack.
# Safe to run again: installed packages are skipped. Pass "core" for the Qt-free build only.
set -euo pipefail

packages=(g++ make cmake ninja-build pkg-config clang-format libgtest-dev libgmock-dev libpugixml-dev
          libbenchmark-dev)
# The calendar files are read back by an independent parser.
packages+=(python3-icalendar)
# Settings files the program writes are put to an independent, conforming XML parser.
packages+=(libxml2-utils)
if [[ "${1:-}" != core ]]; then
    packages+=(qt6-base-dev qt6-svg-dev libqt6svg6 libfontconfig-dev xvfb xauth)
    # Packaging checks: desktop entry, AppStream metadata, .deb dependencies and lintian,
    # closing the installed program from its own X server, the source files' licence tags,
    # a Wayland session with XWayland and Qt's Wayland plugin (which the program must pass
    # over there).
    packages+=(desktop-file-utils appstream dpkg-dev lintian xdotool python3)
    packages+=(weston xwayland qt6-wayland)
    # Printed pages: their text and their picture, from the PDF the print test writes.
    packages+=(poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Waits for another install to finish instead of failing on its lock.
apt_wait=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${apt_wait[@]}" update -q
"${sudo[@]}" apt-get "${apt_wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
