#!/bin/bash
# Runs each benchmark program (bench/programs) under vorn and the same program as its peers:
# g++ -O2 (../shared/bench-peers, or bench/programs/peers where it has none), java and node
# when installed. Runtimes alternate within each round, several rounds in one run; the table
# gives per benchmark and runtime the median wall time, the peak resident set and the ratio of
# the median to g++ -O2's. A runtime whose program fails (vorn until it runs programs) is
# reported with its exit status and first line of standard error, and not retried.
#   bench/run-peers.sh [-r ROUNDS] [-b BUILD_DIR] [BENCHMARK...]
# Benchmarks: fib sieve nbody binarytrees matmul empty. Peers directory: $VORN_BENCH_PEERS.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
build=$root/build/release
while getopts "r:b:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-b BUILD_DIR] [BENCHMARK...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $rounds in ''|*[!0-9]*|0) echo "$0: ROUNDS must be a positive number" >&2; exit 2 ;; esac
benchmarks=${*:-fib sieve nbody binarytrees matmul empty}

shared=${VORN_BENCH_PEERS:-}
if [ -z "$shared" ]; then
  for dir in "$root/../shared/bench-peers" "$root/../../shared/bench-peers"; do
    [ -d "$dir" ] && shared=$(cd "$dir" && pwd) && break
  done
fi
local_peers=$root/bench/programs/peers
vorn=$build/tools/vorn/vorn
programs=$build/bench/programs
work=$(mktemp -d "${TMPDIR:-/tmp}/run-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# benchmark -> "vorn program|exit code|C++ peer|Java class|JavaScript peer|argument"
benchmark_row() {
  case $1 in
    fib) echo "fib|100|fib.cpp|Fib|fib.js|32" ;;
    sieve) echo "sieve|100|sieve.cpp|Sieve|sieve.js|10000000" ;;
    nbody) echo "nbody|100|nbody.cpp|Nbody|nbody.js|1000000" ;;
    binarytrees) echo "binarytrees|100|bintree.cpp|Bintree|bintree.js|18" ;;
    matmul) echo "matmul|100|matmul.cpp|Matmul|matmul.js|256" ;;
    empty) echo "empty|0|hello.cpp|Hello|hello.js|" ;;
    *) return 1 ;;
  esac
}

# A peer source: the shared directory's, else ours.
peer_file() {
  if [ -n "$shared" ] && [ -f "$shared/$1" ]; then echo "$shared/$1"
  elif [ -f "$local_peers/$1" ]; then echo "$local_peers/$1"
  fi
}

have_java=0; command -v java >/dev/null && command -v javac >/dev/null && have_java=1
have_node=0; command -v node >/dev/null && have_node=1

# Runs one command; prints "<milliseconds> <peak KiB> <exit status>".
measure() {
  local start end status
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"
  status=$?
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -n 1 "$work/rss" | tr -cd '0-9') $status"
}

# The line of the last failure's standard error that says why: an error, an assertion, an
# unhandled exception or a missing piece, else the first line.
reason() {
  { grep -m 1 -E 'rror|ssertion|nhandled|not built|xception' "$work/stderr" || head -n 1 "$work/stderr"; } | cut -c1-110
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

printf '%-12s %-8s %12s %12s %10s\n' benchmark runtime "median ms" "peak RSS MB" "vs g++ -O2"
for bench in $benchmarks; do
  if ! line=$(benchmark_row "$bench"); then echo "$0: unknown benchmark '$bench'" >&2; exit 2; fi
  IFS='|' read -r exe expected cpp java js arg <<<"$line"
  declare -A cmd=() failed=() times=() peaks=()
  runtimes=()
  cmd[vorn]="$vorn $programs/$exe.exe"; runtimes+=(vorn)
  if src=$(peer_file "$cpp") && [ -n "$src" ] && g++ -O2 -o "$work/$bench-gpp" "$src" 2>"$work/stderr"; then
    cmd[g++]="$work/$bench-gpp $arg"; runtimes+=(g++)
  else
    failed[g++]="no peer built"
  fi
  if [ $have_java = 1 ] && src=$(peer_file "$java.java") && [ -n "$src" ] && javac -d "$work/java-$bench" "$src" 2>/dev/null; then
    cmd[java]="java -cp $work/java-$bench $java $arg"; runtimes+=(java)
  fi
  if [ $have_node = 1 ] && src=$(peer_file "$js") && [ -n "$src" ]; then
    cmd[node]="node $src $arg"; runtimes+=(node)
  fi
  [ -x "$vorn" ] && [ -f "$programs/$exe.exe" ] || failed[vorn]="not built (cmake --build --preset release --target vorn bench_program_$exe)"
  for ((round = 1; round <= rounds; round++)); do
    for rt in "${runtimes[@]}"; do
      [ -n "${failed[$rt]:-}" ] && continue
      read -r ms kib status <<<"$(measure ${cmd[$rt]})"
      want=0; [ "$rt" = vorn ] && want=$expected
      if [ "$status" != "$want" ]; then
        failed[$rt]="failed: exit $status: $(reason)"
        continue
      fi
      times[$rt]="${times[$rt]:-} $ms"
      peaks[$rt]=$(( ${peaks[$rt]:-0} > kib ? ${peaks[$rt]:-0} : kib ))
    done
  done
  base=$(echo ${times[g++]:-} | tr ' ' '\n' | median)
  for rt in vorn g++ java node; do
    if [ -n "${failed[$rt]:-}" ]; then
      printf '%-12s %-8s %s\n' "$bench" "$rt" "${failed[$rt]}"
      continue
    fi
    [ -z "${times[$rt]:-}" ] && continue
    med=$(echo ${times[$rt]} | tr ' ' '\n' | median)
    ratio=-; [ "$base" != - ] && [ "$base" -gt 0 ] && ratio=$(awk -v a="$med" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
    printf '%-12s %-8s %12s %12s %10s\n' "$bench" "$rt" "$med" "$(awk -v k="${peaks[$rt]}" 'BEGIN { printf "%.1f", k / 1024 }')" "$ratio"
  done
  unset cmd failed times peaks
done
