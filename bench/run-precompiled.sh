#!/bin/bash
# Times precompiled-only runs against JIT runs of the same programs, in one run, on cores 6 and 7:
# the empty program's start-up (target: the precompiled-only run takes at most 0.6 times the JIT
# run's wall time) and fib(32) (target: at most 1.15 times). The core library and each program get
# modules made for precompiled-only mode by the test-only writer, in a scratch directory that
# vorn is pointed at with --corlib; the JIT runs use the same copies without --precompiled-only.
# Runs alternate within each round; the table gives the medians and their ratio. With -c the times
# are CPU times (user + system, from perf's task clock), steadier than wall times on a loaded
# machine.
#   bench/run-precompiled.sh [-r ROUNDS] [-b BUILD_DIR] [-c]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=11
build=$root/build/release
cpu_time=0
while getopts "r:b:c" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    c) cpu_time=1 ;;
    *) echo "usage: $0 [-r ROUNDS] [-b BUILD_DIR] [-c]" >&2; exit 2 ;;
  esac
done
case $rounds in ''|*[!0-9]*|0) echo "$0: ROUNDS must be a positive number" >&2; exit 2 ;; esac

vorn=$build/tools/vorn/vorn
writer=$build/tests/support/aot-writer/vorn-aot-writer
corlib=$build/managed/System.Private.CoreLib/System.Private.CoreLib.dll
if [ "$cpu_time" = 1 ] && ! command -v perf > /dev/null; then
  echo "$0: -c needs perf" >&2
  exit 1
fi
for file in "$vorn" "$writer" "$corlib" "$build/bench/programs/empty.exe" "$build/bench/programs/fib.exe"; do
  [ -e "$file" ] || { echo "$0: $file is missing (build the release preset first)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/run-precompiled.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ASSEMBLY: its precompiled-only module beside it.
precompile() {
  "$writer" --full "$1" "$1.s" && cc -shared -nostdlib -Wl,-z,noexecstack -o "$1.so" "$1.s" && rm -f "$1.s"
}
cp "$corlib" "$work/" && precompile "$work/System.Private.CoreLib.dll" || exit 1
for name in empty fib; do
  cp "$build/bench/programs/$name.exe" "$work/" && precompile "$work/$name.exe" || exit 1
done

# The time of one run in seconds: wall time, or with -c the task clock perf counts (user and
# system time at nanosecond resolution); the run must end with the program's own exit status.
time_run() {
  local expect=$1; shift
  local start end status
  start=$(date +%s%N)
  if [ "$cpu_time" = 1 ]; then
    perf stat -x, -e task-clock -o "$work/perf" taskset -c 6,7 "$vorn" --corlib "$work" "$@" > /dev/null 2>&1
  else
    taskset -c 6,7 "$vorn" --corlib "$work" "$@" > /dev/null 2>&1
  fi
  status=$?
  end=$(date +%s%N)
  if [ "$status" != "$expect" ]; then
    echo "$0: vorn $* exited $status, not $expect" >&2
    exit 1
  fi
  if [ "$cpu_time" = 1 ]; then
    awk -F, '$3 == "task-clock" { print $1 / 1000 }' "$work/perf"
  else
    awk -v s="$start" -v e="$end" 'BEGIN { print (e - s) / 1e9 }'
  fi
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# name|exit status|arguments|target ratio
cases="empty|0||0.6 fib|100|32|1.15"
printf "%-8s %12s %12s %8s %8s %s\n" benchmark "jit (s)" "aot-only (s)" ratio target verdict
for entry in $cases; do
  IFS='|' read -r name expect args target <<< "$entry"
  jit_times=() aot_times=()
  for ((round = 0; round < rounds; round++)); do
    jit_times+=("$(time_run "$expect" "$work/$name.exe" $args)") || exit 1
    aot_times+=("$(time_run "$expect" --precompiled-only "$work/$name.exe" $args)") || exit 1
  done
  jit=$(printf "%s\n" "${jit_times[@]}" | median)
  aot=$(printf "%s\n" "${aot_times[@]}" | median)
  ratio=$(awk -v a="$aot" -v j="$jit" 'BEGIN { print (j > 0) ? a / j : 0 }')
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? 1 : 0 }')
  printf "%-8s %12.4f %12.4f %8.3f %8s %s\n" "$name" "$jit" "$aot" "$ratio" "$target" \
    "$([ "$verdict" = 1 ] && echo met || echo missed)"
done
