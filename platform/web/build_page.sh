#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten:
#   platform/web/build_page.sh OUT_DIR [JOBS]
# The page lands in OUT_DIR, which then holds only what is published:
# index.html, page.css, loader.js, vemra.js, vemra.wasm, vemra.data, the icons (icon-48.png,
# icon-192.png, icon-256.png, icon-512.png, icon-maskable-512.png),
# manifest.webmanifest, service-worker.js, and a brotli (.br) and a gzip
# (.gz) copy beside each file that shrinks. The build tree is OUT_DIR-tree.
set -euo pipefail
out=${1:?usage: build_page.sh OUT_DIR [JOBS]}
jobs=${2:-$(nproc)}
source=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Emscripten's optimiser needs Debian's node modules at -O2.
export NODE_PATH=/usr/share/nodejs
tree="$out-tree"
# An older build kept its tree inside the page.
rm -rf "$out/cmake"
emcmake cmake -S "$source" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DVEMRA_PAGE_DIR="$out" >/dev/null
cmake --build "$tree" -j"$jobs"
node "$source/platform/web/publish.mjs" "$out"
