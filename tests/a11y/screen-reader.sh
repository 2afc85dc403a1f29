#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# screen-reader.sh <Ovalith executable>: the real program in a desktop of its own, driven by keys
# while screen_reader.py listens on the accessibility bus for what a screen reader would speak.
# Needs no display of the caller's; installs what is missing when run as root (CI).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
trap desktop_cleanup EXIT
desktop_start "$1"
/usr/bin/python3 "$here/screen_reader.py" "$work/app/Ovalith"
