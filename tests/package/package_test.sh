#!/usr/bin/env bash
# The Debian package as a player gets it:
#   tests/package/package_test.sh SOURCE_DIR OUT_DIR VERSION
# builds it (./build.sh deb OUT_DIR), checks its name and every file in it
# against the layout of Debian's games, unpacks it, starts the unpacked game
# (--version, then a second headless, which must find the data beside it)
# and runs lintian on it, which must report no error and no warning.
# Exits 77 (skipped) where debhelper or lintian is not installed.
set -euo pipefail
source_dir=$1 out=$2 version=$3
for tool in dpkg-buildpackage dh lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAILED: $*" >&2; exit 1; }
# The package builds with the job count CTest runs with.
export VEMRA_JOBS=${VEMRA_JOBS:-${CTEST_PARALLEL_LEVEL:-$(nproc)}}

deb=$("$source_dir/build.sh" deb "$out" | tail -n 1)
[ "$deb" = "$out/vemra_${version}-1_$(dpkg-architecture -qDEB_HOST_ARCH).deb" ] || fail "the package is $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"

# Every file is one the layout names, and every file the layout names is
# there: the game, each data file the game reads (never one it writes), the
# desktop entry, the icons, the description, the manual page, the docs.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
expected=(usr/games/vemra usr/share/applications/org.vemra.Vemra.desktop
          usr/share/metainfo/org.vemra.Vemra.metainfo.xml usr/share/man/man6/vemra.6.gz
          usr/share/doc/vemra/copyright usr/share/doc/vemra/changelog.Debian.gz
          usr/share/lintian/overrides/vemra)
for file in "$source_dir"/data/*.qpf "$source_dir"/data/*.dar "$source_dir"/data/data.bin; do
  expected+=("usr/share/games/vemra/data/$(basename "$file")")
done
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/org.vemra.Vemra.png")
done
for file in "${expected[@]}"; do
  grep -qx "$file" <<<"$files" || fail "$file is not in the package"
done
# The README and the documents of docs/ (the guide among them, which --help
# names with the README), each compressed or not as Debian's size rule has it.
docs=()
for doc in "$source_dir/README.md" "$source_dir"/docs/*.md; do
  name=usr/share/doc/vemra/$(basename "$doc")
  grep -qxE "$name(\.gz)?" <<<"$files" || fail "$(basename "$doc") is not in the package's docs"
  docs+=("$name" "$name.gz")
done
unexpected=$(grep -vxF -f <(printf '%s\n' "${expected[@]}" "${docs[@]}") <<<"$files" || true)
[ -z "$unexpected" ] || fail "the package holds files the layout does not name: $unexpected"

# The unpacked tree runs where it lies, with nothing of a user's around it.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
mkdir "$tree/home"
run() { (cd / && env -u VEMRA_HOME -u XDG_DATA_HOME HOME="$tree/home" "$tree/usr/games/vemra" "$@"); }
[ "$(run --version)" = "vemra $version" ] || fail "--version says $(run --version)"
run --headless --quit-after 1000 || fail "the unpacked game did not run a second"
[ -f "$tree/usr/share/games/vemra/data/vemra.prefs" ] || fail "the unpacked game did not keep its settings beside its data"
help=$(run --help)
grep -q "$tree/usr/share/doc/vemra/README.md" <<<"$help" || fail "--help names no README of the package: $help"

# The overrides are shown too (O:, each with its reason beside it in
# debian/); an error (E:) or a warning (W:) fails, as does lintian failing.
report=$(lintian --show-overrides "$deb" 2>&1) || fail "lintian failed: $report"
grep -v '^running with root privileges' <<<"$report" || true
! grep -qE '^[EW]: ' <<<"$report" || fail "lintian reports an error or a warning"
echo "$deb: $(wc -l <<<"$files") files as laid out, runs unpacked, lintian clean"
