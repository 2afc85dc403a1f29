#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Installs what is missing, builds and packs Ovalith into a .deb in build/packages/.
# Install it with: sudo apt install ./build/packages/ovalith_*.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh test
if ! command -v dpkg-shlibdeps >/dev/null; then
    echo "package.sh: dpkg-shlibdeps is missing; install Debian's dpkg-dev package" >&2
    exit 1
fi
cmake --preset default
# Only what the package holds: the tests are scripts/test.sh's.
cmake --build --preset default --target Ovalith ovalith_icons ovalith_docs
rm -f build/packages/ovalith_*.deb
cpack --config build/CPackConfig.cmake -B build/packages
ls build/packages/ovalith_*.deb
