#!/usr/bin/env bash
# Vemra's one entry for players and developers:
#   ./build.sh play [vemra options]   install what is missing, build, start the game
#   ./build.sh test                   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config libpng-dev libsdl2-dev
          libfreetype-dev fonts-dejavu-core libgtest-dev libgmock-dev
          libbenchmark-dev sox espeak-ng)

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
    cd build
    ctest -j"$(nproc)" --output-on-failure
    ;;
  *)
    echo "usage: ./build.sh play [vemra options] | ./build.sh test" >&2
    exit 2
    ;;
esac
