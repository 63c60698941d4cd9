#!/usr/bin/env bash
# tools/measure_doors.sh [BUILD]: runs the game and the tools against files
# that are not what they claim (a pipe, a folder, a sparse giant, a link at a
# save's temporary name, a full disk, read-only folders, unbounded scripts)
# and prints one table row a case: exit code, peak memory (/usr/bin/time),
# wall time and the first line said. Needs /usr/bin/time; the small-disk and
# read-only rows need root (they are left out otherwise).
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
vemra=$build/vemra tool=$build/vemra-tool
work=$(mktemp -d /tmp/vemra_doors.XXXXXX)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

fresh() {
  rm -rf "$work/inst" "$work/xdg"
  mkdir -p "$work/inst/data" "$work/xdg"
  find data -maxdepth 1 -type f ! -name hiscores.dat ! -name vemra.prefs ! -name keptgame.dat ! -name '.vemra.lock' ! -name '*.tmp' \
    -exec cp {} "$work/inst/data/" \;
}

# row NAME COMMAND...: one line of the table.
row() {
  local name=$1
  shift
  /usr/bin/time -f '%x %M %e' -o "$work/time" timeout 30 "$@" >"$work/out" 2>&1
  read -r code kb seconds < <(tail -n 1 "$work/time")
  local said
  said=$(grep -v '^Command exited' "$work/out" | head -n 1 | sed "s|$work|…|g")
  printf '| %-38s | %4s | %7s KB | %5s s | %s\n' "$name" "$code" "$kb" "$seconds" "${said:-(nothing)}"
}

# The game, headless for a moment, with its own user folder.
printf '#!/bin/sh\nexec env XDG_DATA_HOME="%s" "%s" --headless --data "%s" --quit-after 300 "$@"\n' \
  "$work/xdg" "$vemra" "$work/inst" >"$work/game"
chmod 755 "$work/game"
game=$work/game

printf '| %-38s | %4s | %10s | %7s | %s\n' case exit "peak" time "first line"
fresh; rm -f "$work/inst/data/hiscores.dat"; mkfifo "$work/inst/data/hiscores.dat"; row "FIFO hiscores.dat" "$game"
fresh; truncate -s 3G "$work/inst/data/hiscores.dat"; row "3 GB sparse hiscores.dat" "$game"
fresh; mkfifo "$work/inst/data/vemra.prefs"; row "FIFO vemra.prefs" "$game"
fresh; truncate -s 3G "$work/inst/data/vemra.prefs"; row "3 GB sparse vemra.prefs" "$game"
fresh; mkfifo "$work/inst/data/keptgame.dat"; row "FIFO keptgame.dat" "$game"
fresh; mkdir "$work/inst/data/keptgame.dat"; row "folder keptgame.dat" "$game"
fresh; truncate -s 3G "$work/inst/data/keptgame.dat"; row "3 GB sparse keptgame.dat" "$game"
fresh; echo "not a kept game" >"$work/inst/data/keptgame.dat"; row "junk keptgame.dat" "$game"
fresh; mkdir "$work/inst/data/keptgame.dat"; row "folder keptgame.dat, a game kept" "$game" --board 0
fresh; rm "$work/inst/data/data.bin"; mkfifo "$work/inst/data/data.bin"; row "FIFO data.bin" "$game"
fresh; rm "$work/inst/data/data.bin"; mkdir "$work/inst/data/data.bin"; row "folder data.bin" "$game"
fresh; rm "$work/inst/data/data.bin"; truncate -s 2G "$work/inst/data/data.bin"; row "2 GB sparse data.bin" "$game"
fresh; rm "$work/inst/data/font24.qpf"; mkfifo "$work/inst/data/font24.qpf"; row "FIFO font24.qpf" "$game"
fresh; rm "$work/inst/data/font24.qpf"; mkdir "$work/inst/data/font24.qpf"; row "folder font24.qpf" "$game"
fresh; rm "$work/inst/data/font24.qpf"; truncate -s 3G "$work/inst/data/font24.qpf"; row "3 GB sparse font24.qpf" "$game"
fresh; head -c 1000 "$work/inst/data/font24.qpf" >"$work/cut"; mv "$work/cut" "$work/inst/data/font24.qpf"
row "cut font24.qpf (1000 bytes)" "$game"
fresh; rm "$work/inst/data/sound.dar"; mkfifo "$work/inst/data/sound.dar"; row "FIFO sound.dar" "$game"
fresh; rm "$work/inst/data/sound.dar"; truncate -s 3G "$work/inst/data/sound.dar"; row "3 GB sparse sound.dar" "$game"
fresh; head -c 1000 "$work/inst/data/sound.dar" >"$work/cut"; mv "$work/cut" "$work/inst/data/sound.dar"
row "cut sound.dar (1000 bytes)" "$game"
fresh; mkdir -p "$work/xdg/vemra/data"; mkfifo "$work/xdg/vemra/data/tileimages24.qpf"
chmod 555 "$work/inst/data"; row "FIFO overlay tileimages24.qpf (user)" "$game"; chmod 755 "$work/inst/data"
fresh; mkdir -p "$work/xdg/vemra/data"; head -c 1000 data/tileimages24.qpf >"$work/xdg/vemra/data/tileimages24.qpf"
row "cut overlay tileimages24.qpf (user)" "$game"
fresh; echo precious >"$work/victim"; ln -s "$work/victim" "$work/inst/data/hiscores.dat.tmp"
row "symlink hiscores.dat.tmp" "$game"; printf '|   %-36s victim now: %s\n' "" "$(cat "$work/victim")"
fresh; mkdir "$work/inst/data/hiscores.dat"; row "folder hiscores.dat" "$game"
fresh; mkdir "$work/inst/data/hiscores.dat.tmp"; row "folder hiscores.dat.tmp" "$game"
fresh; row "file-size limit: ulimit -f 1" bash -c "ulimit -f 1; exec '$game'"
printf '|   %-36s left: %s\n' "" "$(cd "$work/inst/data" && ls | grep -c '\.tmp$') temporary files"
fresh; mkdir "$work/inst/data/.vemra.lock"; row "folder .vemra.lock" "$game"
if [ "$(id -u)" = 0 ]; then
  fresh; mkdir -p "$work/disk"
  if mount -t tmpfs -o size=64k tmpfs "$work/disk"; then
    mkdir -p "$work/disk/xdg"; head -c 40960 /dev/zero >"$work/disk/filler"; chown -R nobody "$work/disk"
    row "full disk: 64 KB tmpfs user folder" setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env XDG_DATA_HOME="$work/disk/xdg" "$vemra" --headless --data "$work/inst" --quit-after 300
    umount "$work/disk"
  fi
  fresh; chmod 700 "$work/xdg"
  row "read-only installation and user folder" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env XDG_DATA_HOME="$work/xdg" "$vemra" --headless --data "$work/inst" --quit-after 300
  # Two installations nobody cannot write, one user folder: a copy of the
  # second is refused while one of the first holds the lock (a headless run
  # is over at once, so flock holds it as that copy would), and the line
  # names the folder whose lock it met.
  fresh; rm -rf "$work/inst2"; cp -r "$work/inst" "$work/inst2"; chown nobody "$work/xdg"
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_DATA_HOME="$work/xdg")
  "${as_nobody[@]}" "$vemra" --headless --data "$work/inst" --quit-after 300 >/dev/null 2>&1
  flock "$work/xdg/vemra/data/.vemra.lock" sleep 3 &
  holder=$!
  sleep 0.2
  row "two installations, one user folder" "${as_nobody[@]}" "$vemra" --headless --data "$work/inst2" \
    --quit-after 300
  kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null
  rm -rf "$work/inst2"
fi
fresh; row "--script /dev/zero" "$game" --script /dev/zero
head -c 67108864 /dev/zero | tr '\0' '#' >"$work/big.txt"; row "64 MB script" "$game" --script "$work/big.txt"
printf 'wait 10\nshot a\0b.png\n' >"$work/nul.txt"; row "NUL in a script" "$game" --script "$work/nul.txt"
{ echo "wait 10"; head -c 5000 /dev/zero | tr '\0' ' '; echo; } >"$work/long.txt"; row "5000-byte script line" "$game" --script "$work/long.txt"
row "--scale ' 4'" "$vemra" --scale ' 4'
mkfifo "$work/fifo"; truncate -s 3G "$work/sparse"
row "scores FIFO" "$tool" scores "$work/fifo"
row "scores 3 GB sparse" "$tool" scores "$work/sparse"
row "verify 3 GB sparse" "$tool" verify "$work/sparse"
row "deals check FIFO" "$tool" deals check "$work/fifo"
row "dar list 3 GB sparse" "$tool" dar list "$work/sparse"
row "qpf2png FIFO" "$tool" qpf2png "$work/fifo" "$work/o.png"
row "png2qpf FIFO" "$tool" png2qpf "$work/fifo" "$work/o.qpf"
python3 - "$work/big.png" <<'EOF'
import struct, sys, zlib
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
row = b'\0' + b'\x80\x40\x20\xff' * 4096
data = zlib.compress(row * 4096 * 2, 9)  # an interlaced image's passes hold at most twice the rows
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4096, 4096, 8, 6, 0, 0, 1))
                                + chunk(b'IDAT', data) + chunk(b'IEND', b''))
EOF
printf '|   %-36s (%s bytes)\n' "" "$(stat -c %s "$work/big.png")"
row "png2qpf --tileset 4096² interlaced" "$tool" png2qpf "$work/big.png" "$work/o.qpf" --tileset
