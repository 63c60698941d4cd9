#!/usr/bin/env bash
# Measures the vemra window program under a private Xvfb server: the time
# from exec to its window being viewable, its CPU share on the home screen
# and its resident memory. Each run starts the program afresh on a copy of
# the data; the medians of all runs are printed.
#
#   tools/measure_window.sh [--runs N] [--scale N] [--seconds S] [--program FILE] [--data DIR] [-- ARGS...]
#
# Needs Xvfb and xwininfo (Debian: apt-get install xvfb x11-utils). ARGS go
# to the program as they stand, for example -- --renderer gpu.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
runs=10
scale=2
seconds=5
program=$here/build/vemra
data=$here/data
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure_window.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "measure_window.sh: $tool is missing (apt-get install xvfb x11-utils)" >&2; exit 2; }
done
[ -x "$program" ] || { echo "measure_window.sh: no program at $program (build it first)" >&2; exit 2; }
[ -f "$data/data.bin" ] || { echo "measure_window.sh: $data holds no data.bin" >&2; exit 2; }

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
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  xwininfo -display "$display" -root >/dev/null 2>&1 && break
  sleep 0.02
done
xwininfo -display "$display" -root >/dev/null 2>&1 || { echo "measure_window.sh: Xvfb did not start" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

: >"$work/window.txt"
: >"$work/cpu.txt"
: >"$work/rss.txt"
for run in $(seq "$runs"); do
  root=$work/run$run
  mkdir -p "$root"
  cp -r "$data" "$root/data"
  rm -f "$root/data/hiscores.dat" "$root/data/vemra.prefs" "$root/data/.vemra.lock"
  # Long enough to reach the home screen, settle, and be measured.
  quit=$(( (seconds + 3) * 1000 ))
  start=$(now_ms)
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$program" --data "$root" --scale "$scale" --quit-after "$quit" \
    "${extra[@]}" >"$root/out.txt" 2>&1 &
  pid=$!
  # The window is known by its class, the engine's window name; the title
  # the desktop shows may differ. SDL may make the window anew for OpenGL, so
  # one that is gone is looked for again.
  shown=
  id=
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
    code=0
    wait "$pid" || code=$?
    echo "measure_window.sh: run $run: the program ended (exit $code) before its window appeared" >&2
    cat "$root/out.txt" >&2
    exit 1
  fi
  echo $(( shown - start )) >>"$work/window.txt"
  # The home screen's steady state: after its first second, over the given seconds.
  sleep 1.5
  before=$(cpu_ticks "$pid")
  t0=$(now_ms)
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  t1=$(now_ms)
  awk -v d=$(( after - before )) -v hz="$ticks" -v ms=$(( t1 - t0 )) 'BEGIN {printf "%.2f\n", 100 * d / hz / (ms / 1000)}' \
    >>"$work/cpu.txt"
  awk '/^VmRSS:/ {printf "%.1f\n", $2 / 1024}' "/proc/$pid/status" >>"$work/rss.txt"
  wait "$pid" || { echo "measure_window.sh: run $run: the program failed" >&2; cat "$root/out.txt" >&2; exit 1; }
done

echo "vemra window under Xvfb at scale $scale, $runs runs, medians (min to max):"
report() {
  local name=$1 file=$2 unit=$3
  printf '  %-34s %8s %s  (%s to %s)\n' "$name" "$(median <"$file")" "$unit" "$(sort -n "$file" | head -1)" \
    "$(sort -n "$file" | tail -1)"
}
report "window viewable after exec" "$work/window.txt" ms
report "CPU on the home screen" "$work/cpu.txt" "% of a core"
report "resident memory" "$work/rss.txt" MB
