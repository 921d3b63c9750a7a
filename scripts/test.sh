#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, each in a
# fresh temporary HOME).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
