#!/usr/bin/env bash
# Instructions of each deal's proof under callgrind: the same on every run of
# the same build, so they compare solvers where timings cannot.
#
#   bench/solver_counts.sh [--build DIR] [FILE]
#
# FILE is a game data file (default data/data.bin). Prints the hardest ten
# proofs (board, deal, instructions, positions), then the median, the largest
# and the sum over all deals. Needs valgrind (Debian: apt-get install valgrind).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
build=$here/build
file=$here/data/data.bin
measure_options --build=build @file -- "$@"
need_tool valgrind valgrind
program=$build/bench/solver_counts
need_program "$program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg" "$program" "$file" \
  >"$work/positions" 2>"$work/log"
# One dump a deal, named for it; its summary line is the proof's count.
for dump in "$work"/cg.*; do
  awk '/^desc: Trigger: .*board/ {b = $(NF - 2); d = $NF} /^summary:/ {print b, d, $2}' "$dump"
done | sort -k1,1n -k2,2n >"$work/counts"
join -j1 <(awk '{print $1 "_" $2, $3}' "$work/counts" | sort) <(awk '{print $1 "_" $2, $4}' "$work/positions" | sort) |
  tr '_' ' ' | sort -k3,3n >"$work/table"
echo "board deal instructions positions (the hardest ten)"
tail -10 "$work/table"
awk -v median="$(awk '{print $3}' "$work/table" | median)" \
  '{largest = $3; s += $3} END {printf "deals %d  median %d  largest %d  sum %d\n", NR, median, largest, s}' "$work/table"
