#!/usr/bin/env bash
# Instruction counts of the game's start-up and home screen, headless, under
# callgrind: the same on every run of the same build, so they compare builds
# where timings on a shared machine cannot.
#
#   bench/instruction_counts.sh [--build DIR] [--frames N]
#
# Prints the instructions from exec to the end of the first home-screen frame
# (dynamic loading included), of that first frame alone (it loads the tile
# wall's set), and of a steady home-screen frame (the median GameFrame of N,
# default 60). Needs valgrind (Debian: apt-get install valgrind).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
build=$here/build
frames=60
measure_options --build=build --frames=frames -- "$@"
need_tool valgrind valgrind
program=$build/vemra
need_program "$program"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/data" "$work/data"
rm -f "$work/data/hiscores.dat" "$work/data/vemra.prefs" "$work/data/keptgame.dat" "$work/data/.vemra.lock"
# Frames last 31 ms of engine time; a few to spare.
quit=$(( (frames + 4) * 31 ))

# The cost since the previous dump, in dump N.
part() { callgrind_total "$1.$2"; }

# Every GameFrame ends a dump: dumps 1 and 2 together run from exec to the end
# of the first home-screen frame (the first frame is the start-up state's).
valgrind --tool=callgrind --dump-after='GameFrame()' --callgrind-out-file="$work/whole" \
  "$program" --headless --data "$work" --quit-after 200 >/dev/null 2>"$work/whole.log"
startup=$(( $(part "$work/whole" 1) + $(part "$work/whole" 2) ))

# Only inside GameFrame, a dump after each: one frame a dump.
valgrind --tool=callgrind --toggle-collect='GameFrame()' --dump-after='GameFrame()' \
  --callgrind-out-file="$work/frames" "$program" --headless --data "$work" --quit-after "$quit" \
  >/dev/null 2>"$work/frames.log"
first=$(part "$work/frames" 2)
steady=$(for n in $(seq 4 $(( frames + 3 ))); do part "$work/frames" "$n"; done | median)

printf '%-58s %12s\n' "start-up to the first home-screen frame, headless" "$startup"
printf '%-58s %12s\n' "the first home-screen frame (loads the tile wall's set)" "$first"
printf '%-58s %12s\n' "steady home-screen frame (GameFrame, median of $frames)" "$steady"
