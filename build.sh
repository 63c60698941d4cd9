#!/usr/bin/env bash
# Vemra's one entry for players and developers:
#   ./build.sh play [vemra options]   install what is missing, build, start the game
#   ./build.sh test                   install what is missing, build, run every test
#   ./build.sh install [PREFIX]       build, install the game below PREFIX (default ~/.local)
#   ./build.sh uninstall [PREFIX]     remove what install put there (scores and settings stay)
#   ./build.sh web                    build the browser page into build-web/
#   ./build.sh serve [PORT]           build the page and serve it on 127.0.0.1 (default port 8000)
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config libssl-dev libpng-dev libsdl2-dev
          libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libgtest-dev libgmock-dev
          libbenchmark-dev sox espeak-ng desktop-file-utils appstream xvfb x11-utils)
# The browser page: Debian's emscripten builds it, Chromium runs its tests
# (with playwright-core from npm, pinned in tests/web/package-lock.json).
web_packages=(emscripten chromium nodejs)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# The page's tests are skipped, not failed, where its tools cannot be had.
install_web_test_tools() {
  install_missing "${web_packages[@]}" || echo "build.sh: the browser tools could not be installed; the page's tests will be skipped" >&2
  command -v npm >/dev/null || install_missing npm || true
  if command -v npm >/dev/null; then
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null ||
      echo "build.sh: playwright-core could not be installed; the page's tests will be skipped" >&2
  fi
}

build_web() {
  install_missing "${web_packages[@]}"
  platform/web/build_page.sh build-web
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing "${packages[@]}"
    build
    exec build/vemra --data . "$@"
    ;;
  test)
    install_missing "${packages[@]}"
    install_web_test_tools
    build
    cd build
    ctest -j"$(nproc)" --output-on-failure
    ;;
  install)
    install_missing "${packages[@]}"
    build
    cmake --install build --prefix "${1:-$HOME/.local}" --strip
    ;;
  uninstall)
    prefix=${1:-$HOME/.local}
    # Only the files an install puts there: the folder of the game's data may
    # also hold the player's scores and settings, which stay.
    rm -f "$prefix/bin/vemra" "$prefix/bin/vemra-tool" \
          "$prefix/share/applications/org.vemra.Vemra.desktop" \
          "$prefix/share/metainfo/org.vemra.Vemra.metainfo.xml" \
          "$prefix/share/man/man6/vemra.6" \
          "$prefix"/share/icons/hicolor/*/apps/org.vemra.Vemra.png
    for file in data/*; do
      case "$(basename "$file")" in
        hiscores.dat|vemra.prefs|*.seed) ;;
        *) rm -f "$prefix/share/vemra/data/$(basename "$file")" ;;
      esac
    done
    rmdir "$prefix/share/vemra/data" "$prefix/share/vemra" 2>/dev/null || true
    ;;
  web)
    build_web
    echo "The page is in build-web/: ./build.sh serve shows it on http://127.0.0.1:8000/"
    ;;
  serve)
    build_web
    exec node platform/web/serve.mjs build-web "${1:-8000}"
    ;;
  *)
    echo "usage: ./build.sh play [vemra options] | test | install [PREFIX] | uninstall [PREFIX] | web | serve [PORT]" >&2
    exit 2
    ;;
esac
