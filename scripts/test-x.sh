#!/usr/bin/env bash
# Runs the real-display tier alone, on a virtual X server (Xvfb): the tests
# labelled xdisplay-bare with no window manager, then those labelled
# xdisplay under the openbox window manager. Expects a build in build/
# (scripts/build.sh makes one), or in the folder BW_BUILD_DIR names;
# further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
unset QT_QPA_PLATFORM
build_dir=${BW_BUILD_DIR:-build}
# Without -noreset the X server starts over whenever its last client has
# gone, and refuses whoever connects meanwhile: the window manager started
# right after the check that the server runs, the next test.
screen=(-s '-screen 0 1280x1024x24 -noreset')
# The second part runs also when the first failed.
status=0
xvfb-run -a "${screen[@]}" \
    ctest --test-dir "$build_dir" -L '^xdisplay-bare$' --output-on-failure "$@" || status=1
xvfb-run -a "${screen[@]}" scripts/with-openbox.sh \
    ctest --test-dir "$build_dir" -L '^xdisplay$' --output-on-failure "$@" || status=1
exit "$status"
