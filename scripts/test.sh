#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the offscreen
# suite (each test in a fresh temporary HOME), then the real-display tier
# on a virtual X server with a window manager, and the tests that need a
# Wayland compositor under a headless weston.
#
# Every tier runs whatever the ones before gave, so that a failure in one
# hides no other's result; each says whether it passed, and the script
# fails when any failed. A failed build ends it at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
offscreen=passed
QT_QPA_PLATFORM=offscreen ctest --test-dir build -LE xdisplay --output-on-failure -j "$(nproc)" ||
    offscreen=failed
xdisplay=passed
scripts/test-x.sh || xdisplay=failed
wayland=passed
scripts/test-wayland.sh || wayland=failed
echo "Offscreen suite $offscreen, real-display tier $xdisplay, Wayland tier $wayland."
[ "$offscreen" = passed ] && [ "$xdisplay" = passed ] && [ "$wayland" = passed ]
