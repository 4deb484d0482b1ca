#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# On a terminal (a pseudo-terminal from script(1)), a run expected to take a few seconds shows a
# progress line on stderr and takes it away before its counts; a short run prints its counts alone.
# Usage: progress_line.sh /path/to/rosoj-batch
set -eu
batch=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT

script -qec "$batch run --mode demo --k 5 --blocks 240000000 --p 99 --seed 1" /dev/null >"$out"
grep -q 'run: [0-9]*% of 240000000 blocks delivered' "$out" || { echo "no progress line:"; cat -v "$out"; exit 1; }
# The counts come last, on a cleared line.
tr '\r' '\n' <"$out" | grep -v '^$' | tail -n 1 | grep -q '^.\[Kdelivered=240000000 ' ||
    { echo "the counts are not alone at the end:"; cat -v "$out"; exit 1; }

script -qec "$batch run --mode experiment --k 5 --blocks 1000 --p 99 --seed 1" /dev/null >"$out"
if grep -q 'run:' "$out"; then
    echo "a short run showed a progress line:"; cat -v "$out"; exit 1
fi
grep -q '^delivered=1000 ' "$out"
echo "the progress line shows on a terminal for a long run only"
