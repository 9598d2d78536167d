#!/usr/bin/env bash
# Builds and runs every test: the optimised build with assertions, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, each after the check that no test double
# redefines a symbol of an engine library it is linked beside. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
jobs=$(nproc)
status=0
for preset in release asan; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: no test double defines a symbol of the engine library linked beside it"
  ./scripts/check-double-symbols.sh "build/$preset" || status=1
  echo "=== ${preset}: test"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
