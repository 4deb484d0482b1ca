#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# rosoj --help, -h and --version on a terminal without a display: each prints its text and
# exits with 0, and no window is asked for.
# Usage: command_line.sh /path/to/rosoj version
set -euo pipefail

app=$1
version=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "$1" >&2
    exit 1
}

for option in --help -h; do
    status=0
    help=$(timeout 30 "$app" "$option" 2>&1) || status=$?
    [ "$status" -eq 0 ] || fail "rosoj $option exited with $status: $help"
    grep -q '^Usage: rosoj' <<<"$help" || fail "rosoj $option gave no usage line: $help"
    grep -q -- '--version' <<<"$help" || fail "rosoj $option does not tell of --version: $help"
done

status=0
output=$(timeout 30 "$app" --version 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "rosoj --version exited with $status: $output"
[ "$output" = "$version" ] || fail "rosoj --version printed '$output', not '$version'"
echo "--help, -h and --version answered without a display"
