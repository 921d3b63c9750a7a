# Sourced by the scripts that run a command under a window manager
# (with-openbox.sh, with-xfwm4.sh): waiting for the X server, and for the
# window manager once started.

# On a loaded machine the X server may take a while to take connections
# after xvfb-run has started the command; a window manager started before
# then gives up at once. (The X server must not start over when its last
# client goes, Xvfb -noreset: the window manager would be refused while it
# does, right after this check.)
wait_for_x_server() {
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && return 0
        sleep 0.1
    done
}

# A window manager is ready once it has named itself on the root window.
# Exits, with its log, when it ends or does not get ready.
wait_for_window_manager() {
    local name=$1 pid=$2 log=$3
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$name did not start:" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "$name did not get ready" >&2
    exit 1
}
