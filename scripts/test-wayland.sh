#!/usr/bin/env bash
# Runs the tests labelled xdisplay-wayland alone, with Qt's Wayland plugin
# under a headless weston of their own (no X display). Expects a build in
# build/ (scripts/build.sh makes one), or in the folder BW_BUILD_DIR names;
# further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BW_BUILD_DIR:-build}
runtime=$(mktemp -d)
weston=
stop() {
    [ -z "$weston" ] || kill "$weston" 2>/dev/null || true
    [ -z "$weston" ] || wait "$weston" 2>/dev/null || true
    rm -rf "$runtime"
}
trap stop EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-bw \
    --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do
    [ -S "$runtime/wayland-bw" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/wayland-bw" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
# The tests make runtime folders of their own, so the compositor is named
# by its full path.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$runtime/wayland-bw" \
    ctest --test-dir "$build_dir" -L '^xdisplay-wayland$' --output-on-failure "$@"
