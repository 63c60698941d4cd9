#!/bin/sh
# fuzz/replay_corpus.sh FUZZER FOLDER...: runs a libFuzzer target once over
# every input file in the folders (a folder that is missing is skipped), as a
# test. Given files rather than folders, libFuzzer runs each one whole and
# fuzzes nothing; any report of the target or the sanitizers fails the test,
# and so does finding no input at all.
set -eu
fuzzer=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in "$@"; do
  if [ -d "$folder" ]; then find "$folder" -type f; fi
done | sort >"$work/inputs"
count=$(wc -l <"$work/inputs")
if [ "$count" -eq 0 ]; then
  echo "no inputs in $*" >&2
  exit 1
fi
if ! tr '\n' '\0' <"$work/inputs" | xargs -0 "$fuzzer" >"$work/log" 2>&1; then
  # The input that failed and the report: the last lines of the log.
  grep -vE '^Executed ' "$work/log" | tail -n 60
  exit 1
fi
echo "$count inputs passed"
