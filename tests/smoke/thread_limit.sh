#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real application under a process limit (ulimit -u), as an unprivileged user, on a real X
# server: with room for the threads a window needs it comes up and File > Exit ends it; with too
# little it ends at once with status 1 and a message that names the limit. Never a hang.
# Usage: thread_limit.sh /path/to/smoke.sh /path/to/program caption "keys that choose Exit"
set -euo pipefail

smoke=$1
app=$2
caption=$3
exit_keys=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# Root is under no process limit: the program runs as nobody, from where nobody can read it.
cp "$app" "$work/program"
chmod 755 "$work/program"
mkdir -m 777 "$work/home"
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    user=65534
else
    as_user=()
    user=$(id -u)
fi
others=$( (ps -u "$user" -L --no-headers || true) | wc -l) # ps fails when the user runs nothing

# A program that runs the copy under a limit of $1 tasks of the user, the ones running counted.
limited() {
    local script="$work/limited-$1"
    printf '#!/bin/sh\nHOME=%s/home exec %s prlimit --nproc=%s %s/program\n' \
        "$work" "${as_user[*]}" "$(( others + $1 ))" "$work" >"$script"
    chmod 755 "$script"
    echo "$script"
}

cores=$(nproc)
# One task, a few, and one short of the window's threads beside the program's own.
for tasks in 1 3 $(( cores + 2 )); do
    status=0
    timeout 30 "$(limited "$tasks")" 2>"$work/said" || status=$?
    if [ "$status" -ne 1 ]; then
        echo "under a limit of $tasks tasks $app ended with $status, not 1 at once:" >&2
        cat "$work/said" >&2
        exit 1
    fi
    if ! grep -q "ulimit -u" "$work/said"; then
        echo "under a limit of $tasks tasks $app did not name the limit:" >&2
        cat "$work/said" >&2
        exit 1
    fi
done
# With room to spare, the window as always.
"$smoke" "$(limited 256)" "$caption" "$exit_keys"
echo "under a process limit the window came up with room for its threads and refused at once without"
