#!/usr/bin/env bash
# Builds and runs every test: the optimised build with assertions, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build of the sanitizer suite (the binaries that
# parse untrusted input, the concurrency stress, the collector, the end-to-end programs and every
# fuzz corpus replay; see VORN_SANITIZER_SUITE in cmake/Vorn.cmake). After the optimised build,
# the check that no test double redefines a symbol of an engine library it is linked beside and
# the check that no lower layer calls up into a library above it (the sanitizer build links the
# same libraries and a subset of the binaries). First, the check that no function gains a second
# declaration in another header. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-deps.sh
jobs=${VORN_JOBS:-$(nproc)}  # build and test jobs: VORN_JOBS when set, else one per core
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: VORN_JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
status=0
summary=()

link_checks() {
  local preset=$1
  echo "=== ${preset}: no test double defines a symbol of the engine library linked beside it"
  local doubles_log="build/${preset}/double-symbols.log"
  if ! ./scripts/check-double-symbols.sh "build/$preset" 2>&1 | tee "$doubles_log"; then
    status=1
    summary+=("${preset}: a test double defines a symbol of an engine library:" "$(head -n 20 "$doubles_log")")
  fi
  echo "=== ${preset}: no lower layer calls a library above it"
  local layers_log="build/${preset}/layers.log"
  if ! ./scripts/check-layers.sh "build/$preset" 2>&1 | tee "$layers_log"; then
    status=1
    summary+=("${preset}: a lower layer calls a library above it:" "$(head -n 20 "$layers_log")")
  fi
}

echo "=== every function is declared in one header (beyond the listed debt)"
if ! python3 scripts/duplicate-declarations.py --check >/dev/null; then
  status=1
  summary+=("a function is declared in more than one header: see scripts/duplicate-declarations.py --check")
fi
echo "=== no include reaches into a library above its own (beyond the listed debt)"
if ! python3 scripts/check-includes.py --check; then
  status=1
  summary+=("an include reaches into a library above its own: see scripts/check-includes.py --list")
fi
# The last lines each failed test printed, so that the summary at the end of a long log says why.
failed_test_tails() {
  local dir="build/$1/Testing/Temporary"
  local name
  cut -d: -f2- "$dir/LastTestsFailed.log" 2>/dev/null | while read -r name; do
    echo "--- ${1}: the end of ${name}'s output"
    awk -v want="$name" '
      / Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); active = ($0 == want); next }
      active && /^<end of output>/ { active = 0 }
      active { print }' "$dir/LastTest.log" > "$dir/failed-output.txt"
    grep -m 4 -A 6 -E 'Failure$|Assertion|Sanitizer|Segmentation' "$dir/failed-output.txt"
    echo "..."
    tail -n 25 "$dir/failed-output.txt"
  done
}
for preset in release asan; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = release ]; then
    link_checks "$preset"
  fi
  echo "=== ${preset}: test"
  if ! ctest --preset "$preset" -j "$jobs"; then
    status=1
    failed="build/${preset}/Testing/Temporary/LastTestsFailed.log"
    summary+=("${preset}: failed tests: $(tr '\n' ' ' < "$failed" 2>/dev/null)")
    summary+=("$(failed_test_tails "$preset")")
  fi
done
# Repeated last, so that a failure is visible at the end of a long log.
echo "=== summary"
if [ "$status" -eq 0 ]; then
  echo "every check passed in both builds"
else
  printf '%s\n' "${summary[@]}"
fi
exit $status
