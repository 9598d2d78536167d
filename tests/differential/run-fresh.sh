#!/bin/sh
# Long run of the differential test on fresh seeds: COUNT programs (default 10000) of 20
# methods, starting at a random seed, under the release build's vorn. Mismatches are printed as
# they are found (with their seeds, so each can be replayed with vorn-difftest --seed N
# --count 1); the last line says how many programs ran and how many ran clean.
#   tests/differential/run-fresh.sh [COUNT] [BUILD_DIR]
set -eu
count=${1:-10000}
build=${2:-build/release}
case $count in ''|*[!0-9]*) echo "usage: $0 [COUNT] [BUILD_DIR]" >&2; exit 2;; esac
for tool in tests/differential/vorn-difftest tools/vorn/vorn tools/ilasm/vorn-ilasm; do
  if [ ! -x "$build/$tool" ]; then
    echo "$0: $build/$tool is not built (cmake --build --preset release --target vorn-difftest)" >&2
    exit 2
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/difftest.XXXXXX")
seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
chunk=100
done_count=0
clean=0
while [ "$done_count" -lt "$count" ]; do
  n=$((count - done_count))
  [ "$n" -gt "$chunk" ] && n=$chunk
  out=$("$build/tests/differential/vorn-difftest" --vorn "$build/tools/vorn/vorn" \
    --ilasm "$build/tools/ilasm/vorn-ilasm" --dir "$work" --seed $((seed + done_count)) --count "$n") || true
  printf '%s\n' "$out" | grep -v ' clean, ' || true
  ran_clean=$(printf '%s\n' "$out" | sed -n 's/.*: \([0-9]*\) clean, .*/\1/p')
  clean=$((clean + ${ran_clean:-0}))
  done_count=$((done_count + n))
done
echo "$done_count programs from seed $seed: $clean clean, $((done_count - clean)) failed (files of failures in $work)"
[ "$clean" -eq "$done_count" ]
