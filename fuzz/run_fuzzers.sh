#!/usr/bin/env bash
# fuzz/run_fuzzers.sh BUILD SECONDS [NAME...]: runs the fuzzers built in
# BUILD (configured with -DVEMRA_FUZZ=ON) for SECONDS each, up to four at a
# time, each on its grown corpus (BUILD/corpus/NAME, kept out of git), the
# seeds and the committed corpus and regressions. Any finding fails the run;
# its input is kept as BUILD/findings/NAME-crash-... (or leak-, oom-, slow-unit-).
# FUZZ_OPTIONS adds libFuzzer options (for example -runs=10000000); FUZZ_JOBS
# sets how many run at once (at most four).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/targets/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$build/findings" "$build/logs"

run_one() {
  local build=$1 seconds=$2 name=$3
  local dirs=("$build/corpus/$name")
  mkdir -p "$build/corpus/$name"
  for d in "$build/fuzz-seeds/$name" "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  # A single allocation above 64 MB is a finding: no file the game reads
  # needs more than a few. So is an input that takes a second, or a process
  # past 128 MB: the fuzzer, the sanitizer and the corpus take 40 to 60 MB of
  # it themselves (the sanitizer's quarantine of freed memory kept at 8 MB),
  # which leaves the code under test the same 64 MB.
  if ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=8" \
      "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=64 -rss_limit_mb=128 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$name-" ${FUZZ_OPTIONS:-} "${dirs[@]}" \
      >"$build/logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "$build/logs/$name.log" | awk '{print $2}') runs," \
         "$(grep -oE 'cov: [0-9]+' "$build/logs/$name.log" | tail -1), no finding"
  else
    echo "fuzz $name: FINDING (see $build/logs/$name.log)"
    tail -n 30 "$build/logs/$name.log"
    return 1
  fi
}
export -f run_one
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -gt 4 ] && jobs=4
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" "$seconds" {}
