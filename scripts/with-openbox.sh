#!/usr/bin/env bash
# Runs a command on the current X display with the openbox window manager
# managing it, the way a desktop would, then stops the window manager.
# openbox gets a home of its own, so it reads no configuration of the user's.
set -euo pipefail
wm_home=$(mktemp -d)
wm=
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true; [ -z "$wm" ] || wait "$wm" 2>/dev/null || true; rm -rf "$wm_home"' EXIT
. "$(dirname "$0")/window-manager-start.sh"
wait_for_x_server
HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" openbox --sm-disable >"$wm_home/log" 2>&1 &
wm=$!
wait_for_window_manager openbox "$wm" "$wm_home/log"
"$@"
