#!/usr/bin/env bash
# Runs a command on the current X display with the openbox window manager
# managing it, the way a desktop would, then stops the window manager.
# openbox gets a home of its own, so it reads no configuration of the user's.
set -euo pipefail
wm_home=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$wm_home"' EXIT
HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox is ready once it has named itself on the root window.
for _ in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        break
    fi
    kill -0 "$wm" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done
"$@"
