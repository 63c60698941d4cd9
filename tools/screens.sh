#!/usr/bin/env bash
# Remakes the pictures of every screen (the README shows them at 1x, the
# player's guide at 2x) from headless runs of the built program on a fresh
# copy of the game's data (the 2x ones enlarged by vemra-tool scale):
#   tools/screens.sh [BUILD_DIR] [OUT_DIR]     (default: build docs/screens)
# Every run is a replay on the virtual clock, so the same program and data
# give the same pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-docs/screens}
vemra=$build/vemra
tool=$build/vemra-tool
for program in "$vemra" "$tool"; do
  [ -x "$program" ] || { echo "screens.sh: no $program; build first (cmake --build $build)" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh installation: the committed data without the files the game writes.
fresh() {
  rm -rf "$work/inst"
  mkdir -p "$work/inst/data"
  find data -maxdepth 1 -type f ! -name hiscores.dat ! -name vemra.prefs ! -name keptgame.dat ! -name '.vemra.lock' ! -name '*.tmp' \
    -exec cp {} "$work/inst/data/" \;
}

# A script is written line by line into $script, then run on the current
# installation with the options given.
script=$work/script.txt
begin() { : > "$script"; }
say() { printf '%s\n' "$@" >> "$script"; }
run() { "$vemra" --headless --data "$work/inst" --script "$script" "$@"; }

shots=()
shot() { say "shot $out/$1.png"; shots+=("$1"); }
state() { say "state $work/$1.json"; }
tap() { say "tap $1 $2"; }
deal_of() { sed -n 's/.*"deal":\([0-9]*\).*/\1/p' "$work/$1.json"; }

# The taps of a removal order as vemra-tool prints it, "(x, y, layer)" twice
# a line: each tile tapped at the centre of where the game draws it.
order_taps() {
  sed -n 's/.*(\([0-9]*\), \([0-9]*\), \([0-9]*\)) (\([0-9]*\), \([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4 \5 \6/p' |
    while read -r x1 y1 l1 x2 y2 l2; do
      printf 'tap %d %d\ntap %d %d\n' $((22 * x1 + 1 - 2 * l1)) $((28 * y1 - 2 * l1)) \
        $((22 * x2 + 1 - 2 * l2)) $((28 * y2 - 2 * l2))
    done
}

# A key of the on-screen keyboard by its character; ^ is the shift key.
key() {
  local plain='<1234567890-qwertyuiopasdfghjklzxcvbnm' k
  if [ "$1" = '^' ]; then k=39; else k=${plain%%"$1"*}; k=${#k}; fi
  if ((k <= 11)); then tap $((16 + 19 * k)) 249
  elif ((k <= 21)); then tap $((43 + 19 * (k - 12))) 268
  elif ((k <= 30)); then tap $((53 + 19 * (k - 22))) 287
  else tap $((62 + 19 * (k - 31))) 306; fi
}

# Title, chooser, a board dealt: the same every time, so a first run learns
# the deal and the second plays it.
to_board() {
  begin
  say "wait 1500"; shot title
  tap 120 260; say "move 45 82" "wait 100"; shot chooser
  tap 48 22; say "move 120 130" "wait 100"; shot chooser-hard
  tap 178 22; tap 45 82; say "move 100 256" "wait 100"; shot board-detail
  tap 100 256; say "wait 200"; state start
}

# The board cleared with a pause on the way, the name entry and the title
# with the new name, as a player meets them.
fresh
to_board
run
"$tool" deals solve data/data.bin 0 "$(deal_of start)" | order_taps > "$work/order.txt"
fresh
to_board
head -n 10 "$work/order.txt" >> "$script"   # five pairs
tap 15 310; say "wait 250"; shot pairs-open  # "?" shows the free tiles and the pairs they make
say "wait 1000"
sed -n 11p "$work/order.txt" >> "$script"    # the first tile of the sixth
say "wait 50"; shot playing  # while the selected tile shows its highlight
tap 40 310; say "wait 3000"; shot paused
tap 120 150
tail -n +12 "$work/order.txt" >> "$script"
say "wait 500"; shot board-completed
tap 120 150
for c in ^ v ^ e m r a; do key "$c"; done
shot name-entry
tap 120 149; say "wait 9000"; shot title-best-scores
run

# A game lost on time: one pair starts the clock, then nothing.
fresh
begin; say "wait 200"; state start
run --board 0
begin; say "wait 200"
"$tool" deals solve data/data.bin 0 "$(deal_of start)" | order_taps > "$work/order.txt"
head -n 2 "$work/order.txt" >> "$script"
say "wait 420000"; shot out-of-time
run --board 0

# A medium board played into a corner: the board says so, and how far Undo
# must go back (the stylus on "Undo"); then Help finds nothing.
fresh
begin; say "wait 200"; state start
run --board 15
begin; say "wait 200"
"$tool" deals stuck data/data.bin 15 "$(deal_of start)" | order_taps >> "$script"
say "move 152 310" "wait 300"; shot dead-end
say "wait 16000"; tap 180 310; say "wait 100"; shot no-moves
run --board 15

# A game given up: "Quit" asks again first.
fresh
begin; say "wait 300"; tap 110 310; say "wait 100"; shot quit-asked; tap 110 310; shot game-aborted
run --board 3

# A game left in play when the program closed: the next start's title offers
# to continue it.
fresh
begin; say "wait 300"
run --board 3
begin; say "wait 1500"; shot title-continue
run

# Each at 2x, as the desktop window shows it by default.
mapfile -t shots < <(printf '%s\n' "${shots[@]}" | sort -u)  # the first runs shoot twice
for name in "${shots[@]}"; do "$tool" scale "$out/$name.png" "$out/$name-2x.png" 2; done
echo "screens.sh: wrote ${#shots[@]} screens at 1x and 2x to $out"
