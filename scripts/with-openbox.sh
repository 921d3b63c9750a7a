#!/usr/bin/env bash
# Runs a command on the current X display with the openbox window manager
# managing it, the way a desktop would, then stops the window manager.
# openbox gets a home of its own, so it reads no configuration of the user's.
# The X server must not start over when its last client goes (Xvfb
# -noreset): openbox would be refused while it does, right after the check
# below.
set -euo pipefail
wm_home=$(mktemp -d)
wm=
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true; [ -z "$wm" ] || wait "$wm" 2>/dev/null || true; rm -rf "$wm_home"' EXIT
# On a loaded machine the X server may take a while to take connections
# after xvfb-run has started the command; openbox started before then gives
# up at once.
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break
    sleep 0.1
done
HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" openbox --sm-disable >"$wm_home/log" 2>&1 &
wm=$!
# openbox is ready once it has named itself on the root window.
ready=
for _ in $(seq 300); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        ready=1
        break
    fi
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox did not start:" >&2
        cat "$wm_home/log" >&2
        exit 1
    fi
    sleep 0.1
done
[ -n "$ready" ] || { echo "openbox did not get ready" >&2; exit 1; }
"$@"
