#!/usr/bin/env bash
# Vemra's one entry for players and developers:
#   ./build.sh play [vemra options]   install what the game needs, build the game alone
#                                     (build/, without tests where it is new), start it
#   ./build.sh test                   install what is missing, build, run every test;
#                                     then the tests again under AddressSanitizer and
#                                     UBSan (with the fuzzers' corpora), every fuzzer
#                                     for a short while and a short soak
#   ./build.sh install [PREFIX]       build, install the game below PREFIX (default ~/.local)
#   ./build.sh uninstall [PREFIX]     remove what install put there (scores and settings stay)
#   ./build.sh deb [DIR]              build the Debian package DIR/vemra_VERSION-1_ARCH.deb
#                                     (default build-deb/)
#   ./build.sh web                    build the browser page into build-web/
#   ./build.sh serve [PORT]           build the page and serve it on 127.0.0.1 (default port 8000)
#   ./build.sh fuzz [SECONDS]         every fuzzer for SECONDS (default 60) each
#   ./build.sh soak [FRAMES]          the sanitized soak, a million frames unless told
set -euo pipefail
cd "$(dirname "$0")"

# What the game alone needs to build and run (play, install) ...
play_packages=(build-essential cmake pkg-config libpng-dev libsdl2-dev)
# ... and what the tests, benchmarks, fuzzers and generators add.
packages=("${play_packages[@]}" libssl-dev libfreetype-dev libebur128-dev fonts-dejavu-core fonts-dejavu-extra
          libgtest-dev libgmock-dev libbenchmark-dev sox espeak-ng desktop-file-utils appstream
          xvfb x11-utils xdotool clang libclang-rt-dev debhelper dpkg-dev lintian)
# The Debian package: debhelper builds it, lintian checks it.
deb_packages=(build-essential cmake pkg-config libpng-dev libsdl2-dev debhelper dpkg-dev lintian)
# The browser page: Debian's emscripten builds it, Chromium runs its tests
# (with playwright-core from npm, pinned in tests/web/package-lock.json).
web_packages=(emscripten chromium nodejs)

# The fuzz smoke of the test command: seconds per fuzzer, and the short soak
# (a test of the sanitized build).
smoke_seconds=30
smoke_frames=100000

# Parallel jobs of every build (VEMRA_JOBS where the machine is shared).
jobs=${VEMRA_JOBS:-$(nproc)}
# The folder play and install build in (VEMRA_PLAY_BUILD names another).
play_build=${VEMRA_PLAY_BUILD:-build}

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
  platform/web/build_page.sh build-web "$jobs"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_WITH_TESTS=ON -DVEMRA_WITH_BENCH=ON >/dev/null
  cmake --build build -j"$jobs"
}

# Only the targets named. A new folder is configured for the game alone (no
# tests, benchmarks or fuzzers, so none of their tools are needed); one
# configured before, by the test command too, is built as it is.
build_play() {
  if [ ! -f "$play_build/CMakeCache.txt" ]; then
    cmake -S . -B "$play_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_WITH_TESTS=OFF -DVEMRA_WITH_BENCH=OFF >/dev/null
  fi
  cmake --build "$play_build" -j"$jobs" --target "$@"
}

# One build with clang, AddressSanitizer and UBSan serves the sanitized
# tests, the fuzzers (libFuzzer) and the soak: any report ends the program,
# and so fails its test; the fuzzers replay their corpora as tests there.
# A folder an older version configured with another compiler starts anew.
build_sanitized() {
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build-asan/CMakeCache.txt; then
    rm -rf build-asan
  fi
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMRA_SANITIZE=ON -DVEMRA_FUZZ=ON \
    -DVEMRA_WITH_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
}

# The test command's stages each say when they start and how long they took.
stage_name="" stage_start=0
stage() {
  stage_end
  stage_name=$1 stage_start=$SECONDS
  echo "== $stage_name: started at $(date +%H:%M:%S)"
}
stage_end() {
  if [ -n "$stage_name" ]; then echo "== $stage_name: took $(elapsed $((SECONDS - stage_start)))"; fi
  stage_name=""
}
elapsed() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# The Debian package, built into OUT (build-deb/ unless told; a folder of
# its own, emptied first) from a copy of the source there, so the checkout
# stays as it is; the copy's changelog is written with the version of
# CMake's project() line, the one place the version has. Prints the
# package's path last.
build_deb() {
  local out=${1:-build-deb} version arch stage
  version=$(sed -nE 's/^project\(Vemra VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
  [ -n "$version" ] || { echo "build.sh: no version in CMakeLists.txt's project()" >&2; return 1; }
  arch=$(dpkg-architecture -qDEB_HOST_ARCH)
  rm -rf "$out"
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  stage=$out/vemra-$version
  mkdir "$stage"
  tar -c --exclude='./build*' --exclude=./.git --exclude=./tests/web/node_modules . | tar -x -C "$stage"
  {
    echo "vemra ($version-1) unstable; urgency=medium"
    echo
    echo "  * Vemra $version."
    echo
    echo " -- $(sed -nE 's/^Maintainer: //p' debian/control)  $(date -R -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")"
  } >"$stage/debian/changelog"
  (cd "$stage" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
     dpkg-buildpackage -b -us -uc --no-sign >"$out/dpkg-buildpackage.log" 2>&1) ||
    { tail -n 40 "$out/dpkg-buildpackage.log" >&2; echo "build.sh: the package did not build ($out/dpkg-buildpackage.log)" >&2; return 1; }
  # The copy and its build tree have served.
  rm -rf "$stage"
  echo "$out/vemra_${version}-1_${arch}.deb"
}

# The test command's closing line counts what passed: every test of both
# CTest runs (the skipped ones said apart; the soak is one of them) and each
# fuzzer. A failure ends the command before it, with CTest's or the
# fuzzer's own report last.
passed=0 skipped=0
run_ctest() {
  local dir=$1
  shift
  # CTest takes its job count from CTEST_PARALLEL_LEVEL, and the tests that
  # build something (the browser page) see it there too.
  (cd "$dir" && CTEST_PARALLEL_LEVEL=$jobs ctest --output-on-failure "$@") | tee "$dir/ctest-output.log"
  local total skip
  total=$(grep -oE 'tests failed out of [0-9]+' "$dir/ctest-output.log" | grep -oE '[0-9]+$' | tail -n 1)
  skip=$(grep -cE '\(Skipped\)$' "$dir/ctest-output.log" || true)
  passed=$((passed + ${total:-0} - skip))
  skipped=$((skipped + skip))
}

# The soak; the long one must also reach every screen of the game.
soak() {
  build-asan/tests/vemra-soak --frames "$1" --seed "${VEMRA_SOAK_SEED:-1}" ${2:+--every-screen}
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing "${play_packages[@]}"
    build_play vemra
    exec "$play_build/vemra" --data . "$@"
    ;;
  test)
    stage "packages"
    install_missing "${packages[@]}"
    install_web_test_tools
    stage "the build"
    build
    stage "the tests"
    run_ctest build
    stage "the sanitized build (clang, ASan, UBSan, the fuzzers)"
    build_sanitized
    stage "the sanitized tests, with the fuzzers' corpora and the soak"
    # The two whole-file checks of the deals (all 1,500 made again, and two
    # thousand play-throughs a board under each policy) run in the ordinary
    # build only: under the sanitizers they take minutes, and the generator's,
    # solver's and play-throughs' own tests meet the same code there.
    VEMRA_SOAK_FRAMES=$smoke_frames \
      run_ctest build-asan -E '^DealsToolTest[.](GeneratorReproducesTheCommittedFile|StatsShowTheGroupsApartBoardByBoardUnderEveryPolicy)$'
    stage "the fuzz smoke, ${smoke_seconds} s a fuzzer"
    fuzz/run_fuzzers.sh build-asan "$smoke_seconds"
    passed=$((passed + $(ls fuzz/targets/*.cpp | wc -l)))
    stage_end
    echo "The test command took $(elapsed "$SECONDS")."
    echo "$skipped skipped"
    echo "$passed passed, 0 failed"
    ;;
  fuzz)
    install_missing "${packages[@]}"
    build_sanitized
    fuzz/run_fuzzers.sh build-asan "${1:-60}"
    ;;
  soak)
    install_missing "${packages[@]}"
    build_sanitized
    soak "${1:-1000000}" every-screen
    ;;
  install)
    install_missing "${play_packages[@]}"
    build_play vemra vemra-tool
    cmake --install "$play_build" --prefix "${1:-$HOME/.local}" --strip
    ;;
  uninstall)
    prefix=${1:-$HOME/.local}
    # Only the files an install puts there, and the lock a run made: the
    # folder of the game's data may also hold the player's scores, settings
    # and kept game, which stay.
    rm -f "$prefix/bin/vemra" "$prefix/bin/vemra-tool" \
          "$prefix/share/applications/org.vemra.Vemra.desktop" \
          "$prefix/share/metainfo/org.vemra.Vemra.metainfo.xml" \
          "$prefix/share/man/man6/vemra.6" \
          "$prefix/share/doc/vemra/README.md" \
          "$prefix"/share/icons/hicolor/*/apps/org.vemra.Vemra.png \
          "$prefix/share/vemra/data/.vemra.lock"
    for file in docs/*.md; do
      rm -f "$prefix/share/doc/vemra/$(basename "$file")"
    done
    for file in data/*; do
      case "$(basename "$file")" in
        hiscores.dat|vemra.prefs|keptgame.dat|*.seed) ;;
        *) rm -f "$prefix/share/vemra/data/$(basename "$file")" ;;
      esac
    done
    # Then the folders the install made, deepest first, where nothing else
    # is left in them.
    for folder in "$prefix"/share/icons/hicolor/*/apps "$prefix"/share/icons/hicolor/* \
                  "$prefix/share/icons/hicolor" "$prefix/share/icons" \
                  "$prefix/share/vemra/data" "$prefix/share/vemra" "$prefix/share/doc/vemra" \
                  "$prefix/share/doc" "$prefix/share/man/man6" "$prefix/share/man" \
                  "$prefix/share/applications" "$prefix/share/metainfo" "$prefix/share" \
                  "$prefix/bin" "$prefix"; do
      [ -d "$folder" ] && rmdir "$folder" 2>/dev/null || true
    done
    ;;
  deb)
    install_missing "${deb_packages[@]}"
    build_deb "${1:-build-deb}"
    ;;
  web)
    build_web
    echo "The page is in build-web/ (what is published, each file with .br and .gz copies);"
    echo "./build.sh serve shows it on http://127.0.0.1:8000/"
    ;;
  serve)
    build_web
    exec node platform/web/serve.mjs build-web "${1:-8000}"
    ;;
  *)
    echo "usage: ./build.sh play [vemra options] | test | fuzz [SECONDS] | soak [FRAMES] | install [PREFIX] | uninstall [PREFIX] | deb [DIR] | web | serve [PORT]" >&2
    exit 2
    ;;
esac
