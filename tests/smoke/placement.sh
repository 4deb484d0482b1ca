#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real application on a real X server with a window manager (openbox), which frames the
# window with a title bar: the frame opens at the designed place (323, 8), or, on a screen too
# small for that, as near to it as lets the whole frame lie on the screen. Arguments given to
# the program change nothing of this.
# Usage: placement.sh /path/to/rosoj designed|inside [argument...]
set -euo pipefail

app=$1
expect=$2
shift 2

# shellcheck source=SCRIPTDIR/x11.sh
. "$(dirname "$0")/x11.sh"
start_window_manager
"$app" "$@" &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true' EXIT

window=$(timeout 60 xdotool search --sync --name '^РОС-ОЖ$' | head -n 1)
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')

# The frame: the client area as X places it, widened by the extents the window manager reports.
frame() {
    local extents
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    xwininfo -id "$window" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2}
        END {print x - l, y - t, w + l + r, h + t + b, w}'
}

placed() {
    read -r x y w h client_w < <(frame) || return 1
    case $expect in
        designed) [ "$x" -eq 323 ] && [ "$y" -eq 8 ] && [ "$client_w" -eq 549 ] ;;
        # Inside the screen, and moved no further than that takes (a pixel of rounding at scale).
        inside) [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] &&
            { [ "$x" -ge 323 ] || [ $((x + w)) -ge $((screen_w - 1)) ]; } ;;
    esac
}

for _ in $(seq 1 600); do
    if placed; then
        echo "frame at $x,$y, $w x $h, on a $screen_w x $screen_h screen"
        exit 0
    fi
    sleep 0.1
done
echo "the frame is at $(frame || echo unknown) (x y width height client-width) on a $screen_w x $screen_h screen, not $expect" >&2
exit 1
