#!/usr/bin/env bash
# Runs one libFuzzer target for a given time: ./fuzz.sh TARGET SECONDS
# (TARGET is the directory name under fuzz/, e.g. image or jit-import; its binary is fuzz_TARGET).
# VORN_JOBS, when set, is the number of build jobs; otherwise one per core.
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 2 ] || { echo "usage: $0 TARGET SECONDS" >&2; exit 2; }
target=$1 seconds=$2
[ -d "fuzz/${target}" ] || { echo "fuzz.sh: no target '${target}' (see the directories under fuzz/)" >&2; exit 2; }
jobs=${VORN_JOBS:-$(nproc)}
./scripts/ensure-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_${target}" -j "$jobs"
work="build/fuzz/corpus-${target}"
mkdir -p "$work"
exec "build/fuzz/fuzz/${target}/fuzz_${target}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  "$work" "fuzz/${target}/corpus"
