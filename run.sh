#!/usr/bin/env bash
# Builds Vorn and runs the main job. The engine cannot run an application yet, so the main job
# is the most complete path that works end to end today: assemble the core library with our
# IL assembler, then read it back through the engine's metadata reader.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
cmake --preset release >/dev/null
# Only what the job runs: the assembler, the core library it assembles and the dumper (not the
# tests, fuzz targets and benchmarks; ./test.sh builds those).
cmake --build --preset release -j "$(nproc)" --target vorn-ilasm vorn_corelib vorn-metadump
out=build/release
corelib=$out/managed/System.Private.CoreLib/System.Private.CoreLib.dll
echo "Vorn: the engine does not run applications yet; running the end-to-end path that works today."
if [ -x $out/tools/metadump/vorn-metadump ] && [ -f "$corelib" ]; then
  echo "--- the core library, assembled by vorn-ilasm and read back by vorn-metadump:"
  $out/tools/metadump/vorn-metadump "$corelib" > "$out/corelib-dump.txt"
  head -40 "$out/corelib-dump.txt"
  echo "--- its classes through the type system (sizes, fields, vtables), first lines:"
  $out/tools/metadump/vorn-metadump --types "$corelib" > "$out/corelib-types.txt"
  head -40 "$out/corelib-types.txt"
  echo "--- $(grep -c '^class ' "$out/corelib-types.txt") classes loaded, $(grep -c ' failed: ' "$out/corelib-types.txt") failed;" \
       "full dumps in $out/corelib-dump.txt and $out/corelib-types.txt"
elif [ -f "$corelib" ]; then
  echo "--- the core library, assembled by vorn-ilasm:"
  ls -l "$corelib"
  objdump -p "$corelib" > "$out/corelib-pe.txt"
  head -40 "$out/corelib-pe.txt"
fi
