#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MESSAGE'
The program is built (build/bin/brindlewick-notes), but there is no display to show its
windows on: neither DISPLAY nor WAYLAND_DISPLAY is set. Brindlewick Notes is a desktop
program. Run this script from a terminal inside your desktop session, or over SSH with X
forwarding (ssh -X), or start it on a virtual display:

    xvfb-run -a -s '-screen 0 1280x800x24' build/bin/brindlewick-notes

To build and run the tests only, no display is needed: scripts/test.sh
MESSAGE
    exit 1
fi
exec build/bin/brindlewick-notes
