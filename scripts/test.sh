#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the offscreen
# suite (each test in a fresh temporary HOME), then the real-display tier
# on a virtual X server with a window manager, and the tests that need a
# Wayland compositor under a headless weston.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build -LE xdisplay --output-on-failure -j "$(nproc)"
scripts/test-x.sh
scripts/test-wayland.sh
