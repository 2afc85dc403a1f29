#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Installs what is missing, checks that every C++ file keeps to .clang-format, builds the program
# with clang, then configures, builds and runs every test. Window tests draw on Qt's offscreen
# platform, so no display is needed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh test
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
# The program as scripts/run.sh builds it, with clang: a packager's clang build cannot break unseen.
cmake --preset run-clang
cmake --build --preset run-clang
cmake --preset default
cmake --build --preset default
ctest --preset default
