#!/usr/bin/env bash
# Instruction counts of the dead-end check along a stuck play-through of every
# deal (the order `vemra-tool deals stuck` prints), under callgrind: the same
# on every run of the same build.
#
#   bench/dead_end_counts.sh [--build DIR] [--candidates N]
#
# Every step of the check (one a frame) is timed natively to find the N
# slowest (default 400); those are counted exactly under callgrind, one dump
# a step, and the largest is the worst case. Prints it, the median of the N,
# the frames and searches a check takes, and the heaviest play frame (board
# 29 fully dealt, from bench/play_bench): drawn whole, which runs no search,
# or copied with the worst step added. Needs
# valgrind (Debian: apt-get install valgrind).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
build=$here/build
candidates=400
measure_options --build=build --candidates=candidates -- "$@"
need_tool valgrind valgrind
program=$build/bench/dead_end_counts
need_program "$program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" --summary
"$program" --rank "$candidates" >"$work/slowest"
valgrind --tool=callgrind --toggle-collect='(anonymous namespace)::MeasuredStep()' \
  --dump-after='(anonymous namespace)::MeasuredStep()' --callgrind-out-file="$work/steps" \
  "$program" --replay <"$work/slowest" >/dev/null 2>"$work/steps.log"
counts=$(for f in "$work"/steps.*; do callgrind_total "$f"; done | sort -n)
worst=$(tail -1 <<<"$counts")
printf '%-58s %12s\n' "worst check step of the $candidates slowest (one a frame)" "$worst"
printf '%-58s %12s\n' "median of those $candidates" "$(median <<<"$counts")"

# A search runs only in a frame that copied the board (the board unchanged);
# a frame that draws board 29 whole runs none. The worst frame of play is the
# larger of the two.
frame_count() {
  valgrind --tool=callgrind '--toggle-collect=(anonymous namespace)::MeasuredFrame(bool)' \
    --callgrind-out-file="$work/frame-$1" "$build/bench/play_bench" --benchmark_filter="$1\$" \
    --benchmark_min_time=0.05 >/dev/null 2>"$work/frame-$1.log"
  local total calls
  total=$(callgrind_total "$work/frame-$1")
  # Each measured frame is one GameFrame.
  calls=$(callgrind_annotate --inclusive=yes "$work/frame-$1" 2>/dev/null | awk '/=> .*:GameFrame\(\) \(/ {gsub(/[(),x]/, "", $NF); print $NF; exit}' || true)
  [ -n "$calls" ] && [ "$calls" -gt 0 ] && echo $(( total / calls ))
}
if [ -x "$build/bench/play_bench" ]; then
  whole=$(frame_count BM_FullBoardPlayFrame || true)
  copied=$(frame_count BM_UnchangedBoardPlayFrame || true)
  if [ -n "$whole" ] && [ -n "$copied" ]; then
    printf '%-58s %12s\n' "board 29 drawn whole (no search in that frame)" "$whole"
    printf '%-58s %12s\n' "board 29 unchanged, copied" "$copied"
    printf '%-58s %12s\n' "that frame with the worst check step" "$(( copied + worst ))"
    heaviest=$(( copied + worst > whole ? copied + worst : whole ))
    printf '%-58s %12s\n' "heaviest frame of play, check included" "$heaviest"
  fi
fi
