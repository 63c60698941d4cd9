#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten:
#   platform/web/build_page.sh OUT_DIR [JOBS]
# The page lands in OUT_DIR (index.html, vemra.js, vemra.wasm, vemra.data,
# icon-48.png, icon-256.png, manifest.webmanifest); the build tree in OUT_DIR/cmake.
set -euo pipefail
out=${1:?usage: build_page.sh OUT_DIR [JOBS]}
jobs=${2:-$(nproc)}
source=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Emscripten's optimiser needs Debian's node modules at -O2.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$source" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DVEMRA_PAGE_DIR="$out" >/dev/null
cmake --build "$out/cmake" -j"$jobs"
