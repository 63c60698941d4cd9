#!/usr/bin/env bash
# Vemra's one entry for players and developers:
#   ./build.sh play [vemra options]   install what is missing, build, start the game
#   ./build.sh test                   install what is missing, build, run every test;
#                                     then the tests again under AddressSanitizer and
#                                     UBSan, every fuzzer for a short while and a short soak
#   ./build.sh fuzz [SECONDS]         every fuzzer for SECONDS (default 60) each
#   ./build.sh soak [FRAMES]          the sanitized soak, a million frames unless told
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config libssl-dev libpng-dev libsdl2-dev
          libfreetype-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev sox espeak-ng clang libclang-rt-dev)

# The fuzz smoke of the test command: seconds per fuzzer, and the short soak.
smoke_seconds=30
smoke_frames=100000

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}

# The tests built with AddressSanitizer and UBSan: any report ends the
# program, and so fails its test.
build_sanitized() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_SANITIZE=ON -DVEMRA_WITH_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$(nproc)"
}

# The fuzzers: clang, libFuzzer and both sanitizers, in their own folder.
build_fuzzers() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_FUZZ=ON \
    -DVEMRA_WITH_TESTS=OFF -DVEMRA_WITH_BENCH=OFF -DVEMRA_WITH_SDL=OFF >/dev/null
  cmake --build build-fuzz -j"$(nproc)"
}

soak() {
  build-asan/tests/vemra-soak --frames "$1" --seed "${VEMRA_SOAK_SEED:-1}"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing
    build
    exec build/vemra --data . "$@"
    ;;
  test)
    install_missing
    build
    (cd build && ctest -j"$(nproc)" --output-on-failure)
    build_sanitized
    (cd build-asan && ctest -j"$(nproc)" --output-on-failure)
    build_fuzzers
    fuzz/run_fuzzers.sh build-fuzz "$smoke_seconds"
    soak "$smoke_frames"
    ;;
  fuzz)
    install_missing
    build_fuzzers
    fuzz/run_fuzzers.sh build-fuzz "${1:-60}"
    ;;
  soak)
    install_missing
    build_sanitized
    soak "${1:-1000000}"
    ;;
  *)
    echo "usage: ./build.sh play [vemra options] | test | fuzz [SECONDS] | soak [FRAMES]" >&2
    exit 2
    ;;
esac
