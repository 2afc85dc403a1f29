#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Installs what building and running lack (not what the tests need), builds and starts Ovalith.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh run
cmake --preset run
cmake --build --preset run
exec build-run/src/app/Ovalith "$@"
