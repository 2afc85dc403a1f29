#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test. Window tests draw on Qt's
# offscreen platform, so no display is needed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
