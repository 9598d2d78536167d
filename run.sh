#!/usr/bin/env bash
# Builds Vorn and runs managed code: the binary-trees sample of managed/samples, compiled by the
# JIT and run under `vorn` with the generational collector, reporting what ran through its exit
# code (100: every tree had the expected number of nodes).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
cmake --preset release >/dev/null
# Only what the job runs: the driver, the core library and the sample (not the tests, fuzz
# targets and benchmarks; ./test.sh builds those).
# VORN_JOBS, when set, is the number of build jobs; otherwise one per core.
jobs=${VORN_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "run.sh: VORN_JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
cmake --build --preset release -j "$jobs" --target vorn vorn_corelib sample_binary-trees
out=build/release
sample=$out/managed/samples/binary-trees.exe
echo "Vorn: running $sample under $out/tools/vorn/vorn"
echo "  (IL assembled by vorn-ilasm; Main and every method it calls compiled on demand to x86-64;"
echo "   about 3 million tree nodes allocated while one long-lived tree survives the collections)"
start=$(date +%s.%N)
set +e
"$out/tools/vorn/vorn" "$sample"
status=$?
set -e
end=$(date +%s.%N)
seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
if [ "$status" -eq 100 ]; then
  echo "binary-trees exited 100 in ${seconds}s: the node count of every tree checked out (3156655 nodes)."
else
  echo "binary-trees exited $status in ${seconds}s (100 means every check passed)." >&2
  exit 1
fi
