#!/usr/bin/env bash
# Runs the real-display tier alone: the tests labelled xdisplay, on a
# virtual X server (Xvfb) managed by openbox. Expects a build in build/
# (scripts/build.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
unset QT_QPA_PLATFORM
exec xvfb-run -a -s '-screen 0 1280x1024x24' scripts/with-openbox.sh \
    ctest --test-dir build -L xdisplay --output-on-failure "$@"
