# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the tests on a real X server share, sourced by them.

# Starts the window manager (openbox), sets $wm, and waits until it runs, as on a desktop where
# it runs before the program starts. On a fresh machine its first start builds the font cache,
# which under a loaded test run takes many seconds.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    # shellcheck disable=SC2034 # the sourcing test ends it on its way out
    wm=$!
    for _ in $(seq 1 600); do
        window_manager_up && return 0
        sleep 0.1
    done
    window_manager_up || { echo "the window manager did not start within 60 s" >&2; exit 1; }
}
window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Whether the program started as $pid still runs.
running() { kill -0 "$pid" 2>/dev/null; }

# Waits up to $1 tenths of a second for the program to end.
ended_within() {
    for _ in $(seq 1 "$1"); do
        running || return 0
        sleep 0.1
    done
    ! running
}
