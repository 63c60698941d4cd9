#!/usr/bin/env bash
# Records what the built program shows, plays and writes over a fixed set of
# headless runs, so that two builds can be compared file by file:
#   tools/record_runs.sh [BUILD_DIR] OUT_DIR [VEMRA_OPTION...]
#   diff -r OUT_A OUT_B            (no output: the two builds behave alike)
# The runs: every screen the README shows (tools/screens.sh), and on boards 0, 7, 13 and
# 29 a game of 900 seeded random taps and keys, and a game played to its end
# along the solver's order with detours (a bad pair, Undo, Help, a pause, a
# long wait, the name entry). Each run leaves its states and shots every few
# steps, its audio log and the score and settings files it wrote. Options
# after OUT_DIR go to every run of the boards' games.
# Every run is a replay on the virtual clock: the same program and data give
# the same files every time.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 2 ]; then build=$1; out=$2; shift 2; else build=build; out=${1:?usage: tools/record_runs.sh [BUILD_DIR] OUT_DIR}; shift; fi
vemra=$build/vemra
tool=$build/vemra-tool
for program in "$vemra" "$tool"; do
  [ -x "$program" ] || { echo "record_runs.sh: no $program; build first (cmake --build $build)" >&2; exit 2; }
done
vemra=$(realpath "$vemra")
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tools/screens.sh "$build" "$out/screens" >/dev/null

fresh() {
  rm -rf "$work/inst"
  mkdir -p "$work/inst/data"
  find data -maxdepth 1 -type f ! -name hiscores.dat ! -name vemra.prefs ! -name keptgame.dat ! -name '.vemra.lock' ! -name '*.tmp' \
    -exec cp {} "$work/inst/data/" \;
}

# Runs script $1 on a fresh installation into folder $2 of the output, then
# keeps the files the game wrote.
play() {
  local script=$1 dir=$out/$2
  shift 2
  mkdir -p "$dir"
  fresh
  (cd "$dir" && "$vemra" --headless --data "$work/inst" --script "$script" --audio-log "$dir/audio.log" "$@")
  for f in hiscores.dat vemra.prefs keptgame.dat; do
    [ -f "$work/inst/data/$f" ] && cp "$work/inst/data/$f" "$dir/$f"
  done
  return 0
}

# The taps of a removal order as vemra-tool prints it: each tile tapped at
# the centre of where the game draws it.
order_taps() {
  sed -n 's/.*(\([0-9]*\), \([0-9]*\), \([0-9]*\)) (\([0-9]*\), \([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4 \5 \6/p' |
    while read -r x1 y1 l1 x2 y2 l2; do
      echo "$((22 * x1 + 1 - 2 * l1)) $((28 * y1 - 2 * l1)) $((22 * x2 + 1 - 2 * l2)) $((28 * y2 - 2 * l2))"
    done
}

for board in 0 7 13 29; do
  # A random game: taps anywhere (mostly over the board), the bar's items and
  # the keys, at random paces; a state and a shot every 30 steps.
  awk -v seed="$((board * 7919 + 17))" 'BEGIN {
    srand(seed)
    n = split("85 72 80 70 27 191 65", keys, " ")   # U H P F Escape ? A
    print "wait 400"
    for (i = 1; i <= 900; i++) {
      r = rand()
      # The bar is tapped anywhere but on Quit, whose game over would lead
      # to the title, where a random tap may well end the program.
      if (r < 0.80) printf "tap %d %d\n", int(rand() * 240), int(rand() * 296)
      else if (r < 0.92) { do x = int(rand() * 240); while (x >= 92 && x < 135); printf "tap %d %d\n", x, 300 + int(rand() * 20) }
      else printf "key %d\n", keys[1 + int(rand() * n)]
      w = rand()
      printf "wait %d\n", w < 0.7 ? int(rand() * 400) : (w < 0.95 ? int(rand() * 4000) : int(rand() * 20000))
      if (i % 30 == 0) printf "state s%03d.json\nshot s%03d.png\n", i, i
    }
    print "state end.json"
  }' > "$work/random.txt"
  play "$work/random.txt" "board$board-random" --board "$board" --tileset 1 "$@"

  # The solver's order with detours, to the end of the game and beyond.
  printf 'wait 200\nstate start.json\n' > "$work/probe.txt"
  play "$work/probe.txt" "board$board-probe" --board "$board" --tileset 1 "$@"
  deal=$(sed -n 's/.*"deal":\([0-9]*\).*/\1/p' "$out/board$board-probe/start.json")
  rm -rf "$out/board$board-probe"
  "$tool" deals solve data/data.bin "$board" "$deal" | order_taps > "$work/order.txt"
  {
    echo "wait 300"
    i=0
    while read -r x1 y1 x2 y2; do
      i=$((i + 1))
      case $i in
        2) echo "tap 3 3"; echo "tap $x1 $y1"; echo "wait 300"; echo "tap $x1 $y1" ;;  # nothing there; a tile and back
        4) echo "tap $x1 $y1"; echo "tap $x2 $y2"; echo "wait 200"; echo "key 85"; echo "wait 300" ;;  # undone
        6) echo "wait 16000"; echo "key 72"; echo "wait 1500"; echo "state help.json"; echo "shot help.png"; echo "tap 3 3"; echo "wait 300" ;;
        9) echo "key 80"; echo "wait 5000"; echo "shot paused.png"; echo "tap 120 160"; echo "wait 300" ;;
        12) echo "wait 40000"; echo "state idle.json"; echo "shot idle.png" ;;
      esac
      echo "tap $x1 $y1"
      echo "tap $x2 $y2"
      echo "wait $(((i * 37) % 900))"
      if [ $((i % 5)) -eq 0 ]; then echo "state p$(printf %03d $i).json"; echo "shot p$(printf %03d $i).png"; fi
    done < "$work/order.txt"
    echo "wait 600"; echo "state cleared.json"; echo "shot cleared.png"
    echo "tap 120 150"; echo "wait 500"; echo "state after.json"; echo "shot after.png"
    for k in 86 69 77; do echo "key $k"; echo "wait 120"; done
    echo "key Return"; echo "wait 9000"; echo "state end.json"; echo "shot end.png"
  } > "$work/solved.txt"
  play "$work/solved.txt" "board$board-solved" --board "$board" --tileset 1 "$@"
done

echo "record_runs.sh: wrote $(find "$out" -type f | wc -l) files to $out"
