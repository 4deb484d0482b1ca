#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real application on a real X server, read through the AT-SPI accessibility bus as a
# screen reader reads it: every input is named by its caption. Runs inside its own D-Bus session
# (dbus-run-session), where accessibility is switched on the way a desktop does for a screen
# reader.
# Usage: accessibility.sh /path/to/rosoj /path/to/atspi_names.py
set -euo pipefail

app=$1
check=$2

dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
"$app" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
timeout 60 xdotool search --sync --name '^РОС-ОЖ$' >/dev/null
timeout 60 "$check" # Debian's own Python, where python3-pyatspi is
