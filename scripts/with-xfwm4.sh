#!/usr/bin/env bash
# Runs a command on the current X display with the xfwm4 window manager
# managing it, then stops the window manager: the same as with-openbox.sh for
# a second window manager that keeps a window's family its own way. xfwm4
# gets a home of its own, so it reads no configuration of the user's, and
# runs without its compositor and without a session manager.
# Its settings come from xfconfd over a session bus of its own, which
# ends with the command (dbus-run-session).
set -euo pipefail
if [ -z "${BW_XFWM4_BUS:-}" ]; then
    export BW_XFWM4_OUTER_BUS=${DBUS_SESSION_BUS_ADDRESS-}
    BW_XFWM4_BUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v '^dbus-daemon' >&2)
fi
wm_home=$(mktemp -d)
wm=
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true; [ -z "$wm" ] || wait "$wm" 2>/dev/null || true; rm -rf "$wm_home"' EXIT
. "$(dirname "$0")/window-manager-start.sh"
wait_for_x_server
HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" XDG_CACHE_HOME="$wm_home/cache" \
    XDG_DATA_HOME="$wm_home/data" NO_AT_BRIDGE=1 \
    xfwm4 --compositor=off --sm-client-disable >"$wm_home/log" 2>&1 &
wm=$!
wait_for_window_manager xfwm4 "$wm" "$wm_home/log"
# The command gets the session bus it was given, not xfwm4's.
if [ -n "$BW_XFWM4_OUTER_BUS" ]; then
    DBUS_SESSION_BUS_ADDRESS=$BW_XFWM4_OUTER_BUS "$@"
else
    env -u DBUS_SESSION_BUS_ADDRESS "$@"
fi
