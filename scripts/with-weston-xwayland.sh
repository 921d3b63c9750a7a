#!/usr/bin/env bash
# Runs a command on the X display of a headless weston of its own (weston's
# X window manager over XWayland, as a Wayland desktop runs an X program),
# then stops weston. weston gets a runtime folder of its own.
set -euo pipefail
runtime=$(mktemp -d)
weston=
stop() {
    [ -z "$weston" ] || kill "$weston" 2>/dev/null || true
    [ -z "$weston" ] || wait "$weston" 2>/dev/null || true
    rm -rf "$runtime"
}
trap stop EXIT
# The log is read before weston may have written to it, or even been
# started by the background job that makes the file: it must be there.
: >"$runtime/weston.log"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-bw \
    --idle-time=0 --xwayland >"$runtime/weston.log" 2>&1 &
weston=$!
# weston names the display it listens on for X programs once it is ready
# (it starts XWayland itself at the first connection).
display=
for _ in $(seq 300); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" || true)
    [ -n "$display" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "weston did not start with XWayland:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
status=0
env -u WAYLAND_DISPLAY DISPLAY="$display" "$@" || status=$?
[ "$status" -eq 0 ] || { echo "weston's log:" >&2; cat "$runtime/weston.log" >&2; }
exit "$status"
