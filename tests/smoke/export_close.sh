#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The lab on a real X server with a window manager (openbox): while it writes a long run's log,
# a close of its window stops the export and ends the program at once, with exit code 0, and
# the folder holds nothing new, neither the log nor its temporary file. The close is the
# window manager's (its Close on the lab's window, Alt+F4) or Exit's key pressed in the
# export's progress dialog.
# Usage: export_close.sh /path/to/rosoj-lab wm|quit
set -euo pipefail

app=$(realpath "$1")
close_by=$2
work=$(mktemp -d)
out=$work/out
mkdir "$out"
export XDG_DATA_HOME=$work/data # the journal the lab keeps, away from the user's
# A run whose log is some 1.7 GB: seconds to write, time to close the window meanwhile.
cat >"$work/long.json" <<'EOF'
{
  "format": "rosoj-scenario",
  "version": 1,
  "title": "A long run",
  "method": "selective",
  "mode": "experiment",
  "k": 5,
  "blocks": 20000000,
  "p": 99,
  "delay": 100,
  "seed": 1,
  "window": null,
  "modulo": null,
  "answer_p": null,
  "timeout": null,
  "corrupt": [],
  "lose": []
}
EOF

# shellcheck source=SCRIPTDIR/x11.sh
. "$(dirname "$0")/x11.sh"
start_window_manager
"$app" &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true; rm -rf "$work"' EXIT

title='РОС-ОЖ: лаборатория'
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$window" ] || { echo "the lab's window did not come up" >&2; exit 1; }

seen=$window
# Waits up to $1 tenths of a second for a window of the lab's that was not seen before.
new_window_within() {
    for _ in $(seq 1 "$1"); do
        found=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vxF "$seen" | head -n 1 || true)
        if [ -n "$found" ]; then
            seen=$(printf '%s\n%s' "$seen" "$found")
            return 0
        fi
        sleep 0.1
    done
    return 1
}
# Waits up to $2 tenths of a second for the window $1 to be gone.
gone_within() {
    for _ in $(seq 1 "$2"); do
        xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
# Keys for the lab's window, given its focus through the window manager first.
keys() {
    xdotool windowactivate --sync "$window"
    xdotool key --clearmodifiers "$@"
}
# Types $1 as the file's name in the file dialog that has just come up, and takes it.
choose_file() {
    local dialog=$found
    xdotool windowactivate --sync "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    gone_within "$dialog" 100
}

# The long run from its scenario file, then the full run.
keys ctrl+o
new_window_within 100 || { echo "no file dialog came up for the scenario" >&2; exit 1; }
choose_file "$work/long.json" || { echo "the scenario's file dialog did not close" >&2; exit 1; }
keys F9
# Save asks for the log's file once the full run has ended and the log can be written.
found=
for _ in $(seq 1 240); do
    keys ctrl+s
    new_window_within 10 && break
done
[ -n "$found" ] || { echo "no file dialog came up for the log" >&2; exit 1; }
choose_file "$out/log.csv" || { echo "the log's file dialog did not close" >&2; exit 1; }
new_window_within 300 || { echo "the export's progress did not show" >&2; exit 1; }
progress=$found

case $close_by in
    wm) keys alt+F4 ;;
    quit)
        xdotool windowactivate --sync "$progress"
        xdotool key --clearmodifiers ctrl+q
        ;;
esac
if ! ended_within 50; then
    echo "the lab is still running 5 s after the close ($close_by)" >&2
    exit 1
fi
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "the lab exited with $status, not 0" >&2
    exit 1
fi
left=$(ls -A "$out")
if [ -n "$left" ]; then
    echo "the export left $left" >&2
    exit 1
fi
echo "the close ($close_by) stopped the export, ended the lab with exit code 0 and left nothing"
