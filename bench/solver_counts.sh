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
build=$here/build
file=$here/data/data.bin
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "solver_counts.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
    *) file=$1; shift ;;
  esac
done
command -v valgrind >/dev/null || { echo "solver_counts.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 2; }
program=$build/bench/solver_counts
[ -x "$program" ] || { echo "solver_counts.sh: no program at $program (build it first)" >&2; exit 2; }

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
awk '{v[NR] = $3; s += $3} END {printf "deals %d  median %d  largest %d  sum %d\n", NR, v[int((NR + 1) / 2)], v[NR], s}' "$work/table"
