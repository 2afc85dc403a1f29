#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# with-tool.sh <debian package> <command> [args...]: runs the command, or reports the test as
# skipped (exit 77) when the command is not installed.
set -uo pipefail
package=$1
shift
if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (Debian package $package)"
    exit 77
fi
"$@"
rc=$?
[[ $rc -eq 0 ]] || echo "FAIL: $* exited with $rc" >&2
exit $rc
