#!/usr/bin/env bash
# Measures the vemra window program under a private Xvfb server: the time
# from exec to its window being viewable, its resident memory, and what it
# costs while nobody touches it: its CPU share and its wake-ups a second
# (context switches of all its threads) on the title screen, and on a dealt
# board from 5 s after the deal (Help appears at 15 s and nags from 30 s).
# Each run starts the program afresh on a copy of the data, title and board
# runs alternating; the medians of all runs are printed.
#
#   tools/measure_window.sh [--runs N] [--scale N] [--seconds S] [--board B] [--cpus LIST]
#                           [--program FILE] [--data DIR] [-- ARGS...]
#
# --cpus pins the program and its Xvfb to those processors (taskset -c LIST).
# Needs Xvfb and xwininfo (Debian: apt-get install xvfb x11-utils). ARGS go
# to the program as they stand, for example -- --renderer gpu.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
runs=7
scale=2
seconds=30
board=3
cpus=
program=$here/build/vemra
data=$here/data
extra=()
measure_options --runs=runs --scale=scale --seconds=seconds --board=board --cpus=cpus --program=program \
  --data=data --=extra -- "$@"
need_tool Xvfb xvfb
need_tool xwininfo x11-utils
need_program "$program"
[ -f "$data/data.bin" ] || measure_fail "$data holds no data.bin"
pin=()
if [ -n "$cpus" ]; then
  need_tool taskset util-linux
  pin=(taskset -c "$cpus")
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "measure_window.sh: no free X display between :90 and :140" >&2; exit 1; }
"${pin[@]}" Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  xwininfo -display "$display" -root >/dev/null 2>&1 && break
  sleep 0.02
done
xwininfo -display "$display" -root >/dev/null 2>&1 || { echo "measure_window.sh: Xvfb did not start" >&2; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Nanoseconds on a processor and context switches, summed over the
# process's threads (SDL's own threads included).
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {print s}'
}

for f in window rss title-cpu title-wakeups board-cpu board-wakeups; do : >"$work/$f.txt"; done
# One run: the program on a fresh copy of the data, measured from settle
# seconds after its window appeared, over the given seconds.
measure() {
  local what=$1 run=$2 settle=$3
  shift 3
  local root=$work/$what$run
  mkdir -p "$root"
  cp -r "$data" "$root/data"
  rm -f "$root/data/hiscores.dat" "$root/data/vemra.prefs" "$root/data/keptgame.dat" "$root/data/.vemra.lock"
  local quit=$(( (seconds + settle + 3) * 1000 ))
  local start shown= id= pid
  start=$(now_ms)
  DISPLAY=$display SDL_AUDIODRIVER=dummy "${pin[@]}" "$program" --data "$root" --scale "$scale" --quit-after "$quit" \
    "$@" "${extra[@]}" >"$root/out.txt" 2>&1 &
  pid=$!
  # The window is known by its class, the engine's window name; the title
  # the desktop shows may differ. SDL may make the window anew for OpenGL, so
  # one that is gone is looked for again.
  while kill -0 "$pid" 2>/dev/null; do
    [ -n "$id" ] || id=$(xwininfo -display "$display" -root -tree 2>/dev/null | awk '/\("QuorinApp" / {print $1; exit}')
    if [ -n "$id" ]; then
      if ! state=$(xwininfo -display "$display" -id "$id" 2>/dev/null); then
        id=
      elif grep -q IsViewable <<<"$state"; then
        shown=$(now_ms)
        break
      fi
    fi
    sleep 0.002
  done
  if [ -z "$shown" ]; then
    local code=0
    wait "$pid" || code=$?
    echo "measure_window.sh: $what run $run: the program ended (exit $code) before its window appeared" >&2
    cat "$root/out.txt" >&2
    exit 1
  fi
  echo $(( shown - start )) >>"$work/window.txt"
  sleep "$settle"
  local ns0 sw0 t0 ns1 sw1 t1
  ns0=$(run_ns "$pid"); sw0=$(switches "$pid"); t0=$(now_ms)
  sleep "$seconds"
  ns1=$(run_ns "$pid"); sw1=$(switches "$pid"); t1=$(now_ms)
  awk -v d=$(( ns1 - ns0 )) -v ms=$(( t1 - t0 )) 'BEGIN {printf "%.3f\n", 100 * d / 1e6 / ms}' >>"$work/$what-cpu.txt"
  awk -v d=$(( sw1 - sw0 )) -v ms=$(( t1 - t0 )) 'BEGIN {printf "%.1f\n", 1000 * d / ms}' >>"$work/$what-wakeups.txt"
  awk '/^VmRSS:/ {printf "%.1f\n", $2 / 1024}' "/proc/$pid/status" >>"$work/rss.txt"
  wait "$pid" || { echo "measure_window.sh: $what run $run: the program failed" >&2; cat "$root/out.txt" >&2; exit 1; }
}

for run in $(seq "$runs"); do
  # The title's steady state after its first seconds; the board from 5 s
  # after the deal, which comes with the window.
  measure title "$run" 2
  measure board "$run" 5 --board "$board"
done

echo "vemra window under Xvfb at scale $scale${cpus:+, pinned to processors $cpus}, $runs runs of ${seconds} s each, medians (min to max):"
report() {
  local name=$1 file=$2 unit=$3
  printf '  %-38s %8s %s  (%s to %s)\n' "$name" "$(median <"$file")" "$unit" "$(sort -n "$file" | head -1)" \
    "$(sort -n "$file" | tail -1)"
}
report "window viewable after exec" "$work/window.txt" ms
report "CPU on the title screen" "$work/title-cpu.txt" "% of a core"
report "wake-ups on the title screen" "$work/title-wakeups.txt" "a second"
report "CPU on a dealt board, no input" "$work/board-cpu.txt" "% of a core"
report "wake-ups on a dealt board" "$work/board-wakeups.txt" "a second"
report "resident memory" "$work/rss.txt" MB
