#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A theory page quotes runs of rosoj-batch with what they print, so that a student can repeat
# them: an indented line "build/bin/rosoj-batch run ...", a blank line, and the indented lines it
# prints. Each quoted run is made again here and must print what the page shows, and the pages in
# both languages must quote the same runs: a page that the model contradicts fails here.
#   quoted_runs.sh /path/to/rosoj-batch PAGE...
set -eu
batch=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes the runs PAGE quotes into DIR: run.N, what follows the program's name, and printed.N,
# what the page shows it printing (none when the page shows nothing); and lists them all on the
# standard output, to set one page beside another.
quoted_runs() {
    awk -v dir="$2" '
        /^    build\/bin\/rosoj-batch run / {
            n++; args = substr($0, 27); print args > (dir "/run." n); print "run " args; state = 1; next
        }
        state == 1 && /^$/ { state = 2; next }
        state >= 2 && /^    / { print substr($0, 5) > (dir "/printed." n); print "printed " substr($0, 5); state = 3; next }
        { state = 0 }
    ' "$1"
}

failed=0
first=
for page in "$@"; do
    rm -f "$work"/run.* "$work"/printed.*
    quoted_runs "$page" "$work" >"$work/list"
    if [ -z "$first" ]; then
        first=$page
        mv "$work/list" "$work/first"
        [ -s "$work/first" ] || { echo "$page quotes no run"; failed=1; }
    elif ! diff "$work/first" "$work/list" >"$work/difference"; then
        echo "$page does not quote the runs that $first quotes (< $first, > $page):"
        cat "$work/difference"
        failed=1
    fi
    i=1
    while [ -e "$work/run.$i" ]; do
        args=$(cat "$work/run.$i")
        set -f
        # shellcheck disable=SC2086 # the quoted options are words apart by spaces
        if [ ! -e "$work/printed.$i" ]; then
            echo "$page: rosoj-batch $args is quoted without what it prints"
            failed=1
        elif ! "$batch" $args >"$work/actual" 2>"$work/errors"; then
            echo "$page: rosoj-batch $args failed:"
            cat "$work/errors"
            failed=1
        elif ! diff "$work/printed.$i" "$work/actual" >"$work/difference"; then
            echo "$page: rosoj-batch $args prints otherwise (< the page, > the run):"
            cat "$work/difference"
            failed=1
        fi
        set +f
        i=$((i + 1))
    done
done
[ "$failed" -eq 0 ] || exit 1
echo "every run that the pages quote prints what they show"
