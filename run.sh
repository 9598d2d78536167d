#!/usr/bin/env bash
# Builds Vorn and runs managed code: the binary-trees sample of managed/samples, compiled by the
# JIT and run under `vorn` with the generational collector, reporting what ran through its exit
# code (100: every tree had the expected number of nodes); the json-pretty sample printing a JSON
# document it reads; then, where the Objective-C platform libraries are present, the BridgeDemo
# application bundle run by its own host, which prints what crossed between the bundle, the engine
# and Objective-C and exits 100 when all of it did; last, the benchmark programs at short sizes
# against their C++, Java and JavaScript peers (those installed), as bench/run-peers.sh -s prints.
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
benchmarks="fib nbody spectralnorm fannkuch icall strbuild binarytrees empty"
cmake --build --preset release -j "$jobs" --target vorn vorn_corelib sample_binary-trees sample_json-pretty \
  bench_program_fib bench_program_nbody bench_program_power-norm bench_program_fannkuch bench_program_icall \
  bench_program_strbuild bench_program_binarytrees bench_program_empty
# The bundle sample exists only where the bridge is built (the Objective-C libraries present).
bridge_demo=0
if cmake --build --preset release --target help | grep '^sample_bridge_demo:' >/dev/null; then
  bridge_demo=1
  cmake --build --preset release -j "$jobs" --target sample_bridge_demo
fi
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
echo "Vorn: json-pretty reads managed/samples/json-pretty.stdin and prints it indented, then what it held"
set +e
"$out/tools/vorn/vorn" "$out/managed/samples/json-pretty.exe" < managed/samples/json-pretty.stdin
status=$?
set -e
if [ "$status" -ne 100 ]; then
  echo "json-pretty exited $status (100 means the document was read and printed)." >&2
  exit 1
fi
if [ "$bridge_demo" -eq 1 ]; then
  app=$out/managed/samples/bridge-demo/BridgeDemo.app
  echo "Vorn: running $app (its host Contents/MacOS/BridgeDemo starts the engine and the Objective-C"
  echo "  bridge from the bundle; Contents/VornBundle holds the assemblies and runtimeconfig.bin)"
  set +e
  "$app/Contents/MacOS/BridgeDemo"
  status=$?
  set -e
  if [ "$status" -eq 100 ]; then
    echo "BridgeDemo exited 100: everything above crossed."
  else
    echo "BridgeDemo exited $status (100 means every crossing checked out)." >&2
    exit 1
  fi
fi
echo "Vorn: the benchmark programs at short sizes beside their peers (one round; bench/run-peers.sh"
echo "  without -s measures at full size, several rounds, medians)"
bench/run-peers.sh -s -r 1 $benchmarks
