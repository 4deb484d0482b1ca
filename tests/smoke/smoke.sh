#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real application on a real X server: its window comes up with its caption, File > Exit
# ends the program at once, and the exit code is 0.
# Usage: smoke.sh /path/to/program [caption [keys that choose Exit in the open File menu]]
set -euo pipefail
# shellcheck source=SCRIPTDIR/x11.sh
. "$(dirname "$0")/x11.sh"

app=$1
caption=${2:-РОС-ОЖ}
exit_keys=${3:-Down Return}
"$app" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --name "^$caption\$" | head -n 1)
if [ -z "$window" ]; then
    echo "no window with the caption $caption came up" >&2
    exit 1
fi

# There is no window manager to turn the close box into a close request, so the user's other
# way is taken: File > Exit, the mouse on the menu bar and the keyboard in the open menu, as
# real input through XTEST. A menu that was not open in time is opened again.
for _ in 1 2 3; do
    xdotool mousemove --window "$window" 15 10 click 1
    sleep 0.5
    # shellcheck disable=SC2086 # the keys are words of their own
    xdotool key $exit_keys
    if ended_within 50; then
        break
    fi
done
if running; then
    echo "$app is still running after File > Exit" >&2
    exit 1
fi
status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
    echo "$app exited with $status, not 0" >&2
    exit 1
fi
echo "the window came up and File > Exit ended the program with exit code 0"
