#!/bin/bash
# Runs each benchmark program (bench/programs) under vorn and the same program as its peers:
# g++ -O2 (../shared/bench-peers, or bench/programs/peers where it has none), java and node
# when installed. Every runtime gets the same size argument; runtimes alternate within each
# round, several rounds in one run. Where a benchmark prints its result, vorn's output must equal
# g++'s. The table gives per benchmark each runtime's median wall time, vorn's ratios to the
# peers' medians and the peak resident sets of vorn and the JVM. With -O LIST vorn runs with
# --optimize=LIST. A runtime whose program fails
# is reported below the table with its exit status and first line of standard error, and not
# retried.
# With -c the times are CPU times (user + system) rather than wall times: steadier on a loaded
# machine, though a runtime's own compiler and collector threads count in full. With -s every
# benchmark runs at a short size (a first look in seconds, not a measurement). With -o DIR the
# table is also written to DIR/peers.txt and drawn in DIR/peers.svg: per benchmark, one bar per
# peer for vorn's time as a multiple of the peer's (the line at 1 is parity).
#   bench/run-peers.sh [-r ROUNDS] [-b BUILD_DIR] [-c] [-s] [-o DIR] [-O LIST] [BENCHMARK...]
# Benchmarks: fib nbody spectralnorm fannkuch icall strbuild binarytrees empty sieve matmul sum dot
# sqrt abs minmax interlocked (the last four: one core-library call per iteration of an integer
# loop, against the same C++ call).
# A second table puts the interpreter (vorn --interpreter) beside Lua 5.4 (when installed) on the
# benchmarks that have a Lua peer (fib, binarytrees, empty, sieve), with the interpreter's time
# over the JIT's from the first table.
# Peers directory: $VORN_BENCH_PEERS.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
build=$root/build/release
cpu_time=0
short=0
out_dir=
vorn_options=
while getopts "r:b:cso:O:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    b) build=$OPTARG ;;
    c) cpu_time=1 ;;
    s) short=1 ;;
    o) out_dir=$OPTARG ;;
    O) vorn_options=--optimize=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-b BUILD_DIR] [-c] [-s] [-o DIR] [-O LIST] [BENCHMARK...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $rounds in ''|*[!0-9]*|0) echo "$0: ROUNDS must be a positive number" >&2; exit 2 ;; esac
benchmarks=${*:-fib nbody spectralnorm fannkuch icall strbuild binarytrees empty sieve matmul sum dot sqrt abs minmax interlocked}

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

# benchmark -> "vorn program|C/C++ peer|Java class|JavaScript peer|argument|output compared"
# The empty program's native floor is a C main that returns 0; its peers' outputs differ.
benchmark_row() {
  case $1 in
    fib) echo "fib|fib.cpp|Fib|fib.js|40|yes" ;;
    nbody) echo "nbody|nbody.cpp|Nbody|nbody.js|1000000|yes" ;;
    spectralnorm) echo "power-norm|spectralnorm.cpp|Spectralnorm|spectralnorm.js|1000|yes" ;;
    fannkuch) echo "fannkuch|fannkuch.cpp|Fannkuch|fannkuch.js|10|yes" ;;
    icall) echo "icall|icall.cpp|Icall|icall.js|100000000|yes" ;;
    strbuild) echo "strbuild|strbuild.cpp|Strbuild|strbuild.js|1000000|yes" ;;
    binarytrees) echo "binarytrees|bintree.cpp|Bintree|bintree.js|18|yes" ;;
    empty) echo "empty|ret0.c|Hello|hello.js||no" ;;
    sieve) echo "sieve|sieve.cpp|Sieve|sieve.js|10000000|no" ;;
    matmul) echo "matmul|matmul.cpp|Matmul|matmul.js|256|no" ;;
    sum) echo "sum|sum.cpp|||1000000|yes" ;;
    dot) echo "dot|dot.cpp|||1000000|yes" ;;
    sqrt) echo "math-sqrt|math-sqrt.cpp|||100000000|yes" ;;
    abs) echo "math-abs|math-abs.cpp|||100000000|yes" ;;
    minmax) echo "math-minmax|math-minmax.cpp|||100000000|yes" ;;
    interlocked) echo "interlocked|interlocked.cpp|||100000000|yes" ;;
    *) return 1 ;;
  esac
}

# The short size of a benchmark (-s).
short_size() {
  case $1 in
    fib) echo 30 ;; nbody) echo 100000 ;; spectralnorm) echo 200 ;; fannkuch) echo 8 ;;
    icall) echo 10000000 ;; strbuild) echo 100000 ;; binarytrees) echo 14 ;; sieve) echo 1000000 ;;
    matmul) echo 96 ;; sum|dot) echo 100000 ;; sqrt|abs|minmax|interlocked) echo 10000000 ;; *) echo "" ;;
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
lua=$(command -v lua5.4 || command -v lua || true)

# Runs one command, its output to $work/out.RUNTIME; prints "<milliseconds> <peak KiB> <status>".
measure() {
  local rt=$1 start end status
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$work/rss" "$@" >"$work/out.$rt" 2>"$work/stderr"
  status=$?
  end=$(date +%s%N)
  read -r kib user system <<<"$(tail -n 1 "$work/rss")"
  local ms=$(( (end - start) / 1000000 ))
  [ $cpu_time = 1 ] && ms=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", (u + s) * 1000 }')
  echo "$ms ${kib//[!0-9]/} $status"
}

# The line of the last failure's standard error that says why: an error, an assertion, an
# unhandled exception or a missing piece, else the first line.
reason() {
  { grep -m 1 -E 'rror|ssertion|nhandled|not built|xception' "$work/stderr" || head -n 1 "$work/stderr"; } | cut -c1-110
}

median() { grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
ratio() { if [ "$1" = - ] || [ "$2" = - ] || [ "$2" -le 0 ]; then echo -; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi; }
megabytes() { if [ "$1" = - ]; then echo -; else awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; fi; }

notes=()
chart_rows=()
declare -A jit_median=()
if [ -n "$out_dir" ]; then
  mkdir -p "$out_dir" || exit 2
  exec > >(tee "$out_dir/peers.txt")
fi
[ $cpu_time = 1 ] && echo "times: CPU (user + system)" || echo "times: wall"
[ $short = 1 ] && echo "sizes: short"
printf '%-12s %9s %9s %9s %9s %8s %8s %8s %9s %9s\n' benchmark "vorn ms" "g++ ms" "java ms" "node ms" \
  "vorn/g++" vorn/JVM vorn/node "vorn MB" "JVM MB"
for bench in $benchmarks; do
  if ! line=$(benchmark_row "$bench"); then echo "$0: unknown benchmark '$bench'" >&2; exit 2; fi
  IFS='|' read -r exe cpp java js arg compare <<<"$line"
  [ $short = 1 ] && arg=$(short_size "$bench")
  declare -A cmd=() failed=() times=() peaks=()
  runtimes=()
  cmd[vorn]="$vorn $vorn_options $programs/$exe.exe $arg"; runtimes+=(vorn)
  [ -x "$vorn" ] && [ -f "$programs/$exe.exe" ] || failed[vorn]="not built (cmake --build --preset release --target vorn bench_program_$exe)"
  rm -f "$work/expected"
  if src=$(peer_file "$cpp") && [ -n "$src" ] && g++ -O2 -x c++ -o "$work/$bench-gpp" "$src" 2>"$work/stderr"; then
    cmd[g++]="$work/$bench-gpp $arg"; runtimes+=(g++)
    [ "$compare" = yes ] && ${cmd[g++]} >"$work/expected" 2>/dev/null
  else
    failed[g++]="no peer built"
  fi
  if [ $have_java = 1 ] && src=$(peer_file "$java.java") && [ -n "$src" ] && javac -d "$work/java-$bench" "$src" 2>/dev/null; then
    cmd[java]="java -cp $work/java-$bench $java $arg"; runtimes+=(java)
  fi
  if [ $have_node = 1 ] && src=$(peer_file "$js") && [ -n "$src" ]; then
    cmd[node]="node $src $arg"; runtimes+=(node)
  fi
  for ((round = 1; round <= rounds; round++)); do
    for rt in "${runtimes[@]}"; do
      [ -n "${failed[$rt]:-}" ] && continue
      read -r ms kib status <<<"$(measure "$rt" ${cmd[$rt]})"
      want=0; [ "$rt" = vorn ] && want=100; [ "$rt" = vorn ] && [ "$bench" = empty ] && want=0
      if [ "$status" != "$want" ]; then
        failed[$rt]="failed: exit $status: $(reason)"
        continue
      fi
      if [ "$rt" = vorn ] && [ -f "$work/expected" ] && ! cmp -s "$work/out.vorn" "$work/expected"; then
        failed[$rt]="wrong output: $(head -c 60 "$work/out.vorn" | tr '\n' ' ')instead of $(head -c 60 "$work/expected" | tr '\n' ' ')"
        continue
      fi
      times[$rt]="${times[$rt]:-} $ms"
      peaks[$rt]=$(( ${peaks[$rt]:-0} > kib ? ${peaks[$rt]:-0} : kib ))
    done
  done
  declare -A med=()
  for rt in vorn g++ java node; do
    med[$rt]=$(echo ${times[$rt]:-} | tr ' ' '\n' | median)
    [ -n "${failed[$rt]:-}" ] && notes+=("$bench $rt: ${failed[$rt]}")
  done
  printf '%-12s %9s %9s %9s %9s %8s %8s %8s %9s %9s\n' "$bench" "${med[vorn]}" "${med[g++]}" "${med[java]}" \
    "${med[node]}" "$(ratio "${med[vorn]}" "${med[g++]}")" "$(ratio "${med[vorn]}" "${med[java]}")" \
    "$(ratio "${med[vorn]}" "${med[node]}")" "$(megabytes "${peaks[vorn]:--}")" "$(megabytes "${peaks[java]:--}")"
  chart_rows+=("$bench $(ratio "${med[vorn]}" "${med[g++]}") $(ratio "${med[vorn]}" "${med[java]}") $(ratio "${med[vorn]}" "${med[node]}")")
  jit_median[$bench]=${med[vorn]}
  unset cmd failed times peaks med
done

# benchmark -> Lua peer, for the interpreter's table.
lua_peer() {
  case $1 in
    fib) echo fib.lua ;; binarytrees) echo bintree.lua ;; empty) echo hello.lua ;; sieve) echo sieve.lua ;;
    *) return 1 ;;
  esac
}

# The interpreter's table: vorn --interpreter and Lua alternating, as above.
interp_rows=()
for bench in $benchmarks; do lua_peer "$bench" >/dev/null && interp_rows+=("$bench"); done
if [ ${#interp_rows[@]} -gt 0 ]; then
  echo
  printf '%-12s %9s %9s %10s %10s %9s\n' benchmark "interp ms" "lua ms" interp/lua interp/JIT "interp MB"
fi
for bench in "${interp_rows[@]}"; do
  IFS='|' read -r exe cpp java js arg compare <<<"$(benchmark_row "$bench")"
  [ $short = 1 ] && arg=$(short_size "$bench")
  declare -A cmd=() failed=() times=() peaks=()
  runtimes=(interp)
  cmd[interp]="$vorn --interpreter $programs/$exe.exe $arg"
  [ -x "$vorn" ] && [ -f "$programs/$exe.exe" ] || failed[interp]="not built"
  if [ -n "$lua" ] && src=$(peer_file "$(lua_peer "$bench")") && [ -n "$src" ]; then
    cmd[lua]="$lua $src $arg"; runtimes+=(lua)
  else
    notes+=("$bench lua: no Lua 5.4 here (apt-get install lua5.4)")
  fi
  for ((round = 1; round <= rounds; round++)); do
    for rt in "${runtimes[@]}"; do
      [ -n "${failed[$rt]:-}" ] && continue
      read -r ms kib status <<<"$(measure "$rt" ${cmd[$rt]})"
      want=0; [ "$rt" = interp ] && [ "$bench" != empty ] && want=100
      if [ "$status" != "$want" ]; then
        failed[$rt]="failed: exit $status: $(reason)"
        continue
      fi
      times[$rt]="${times[$rt]:-} $ms"
      peaks[$rt]=$(( ${peaks[$rt]:-0} > kib ? ${peaks[$rt]:-0} : kib ))
    done
  done
  declare -A med=()
  for rt in interp lua; do
    med[$rt]=$(echo ${times[$rt]:-} | tr ' ' '\n' | median)
    [ -n "${failed[$rt]:-}" ] && notes+=("$bench $rt: ${failed[$rt]}")
  done
  printf '%-12s %9s %9s %10s %10s %9s\n' "$bench" "${med[interp]}" "${med[lua]}" "$(ratio "${med[interp]}" "${med[lua]}")" \
    "$(ratio "${med[interp]}" "${jit_median[$bench]:--}")" "$(megabytes "${peaks[interp]:--}")"
  unset cmd failed times peaks med
done
for note in "${notes[@]}"; do echo "$note"; done

# The chart: a row of three bars per benchmark (vorn's time over g++'s, the JVM's and node's),
# on a scale to the largest ratio; a missing ratio leaves its bar out.
draw_chart() {
  printf '%s\n' "${chart_rows[@]}" | awk -v title="vorn time / peer time ($(date -u +%Y-%m-%d), $(uname -m))" '
    { name[NR] = $1; for (i = 2; i <= 4; i++) { r[NR, i] = $i; if ($i != "-" && $i + 0 > top) top = $i + 0 } }
    END {
      if (top < 1) top = 1
      left = 110; width = 520; bar = 10; row = 3 * bar + 12
      height = 50 + NR * row
      split("g++ JVM node", peer, " "); split("#4c72b0 #dd8452 #55a868", color, " ")
      printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" font-family=\"sans-serif\" font-size=\"11\">\n", left + width + 60, height
      printf "<text x=\"10\" y=\"16\" font-size=\"13\">%s</text>\n", title
      for (p = 1; p <= 3; p++)
        printf "<rect x=\"%d\" y=\"24\" width=\"10\" height=\"10\" fill=\"%s\"/><text x=\"%d\" y=\"33\">vorn/%s</text>\n", left + (p - 1) * 90, color[p], left + (p - 1) * 90 + 14, peer[p]
      one = left + width / top
      for (n = 1; n <= NR; n++) {
        y = 44 + (n - 1) * row
        printf "<text x=\"10\" y=\"%d\">%s</text>\n", y + 2 * bar, name[n]
        for (p = 1; p <= 3; p++) {
          v = r[n, p + 1]
          if (v == "-") continue
          printf "<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\"/>", left, y + (p - 1) * bar, v * width / top, bar - 1, color[p]
          printf "<text x=\"%.1f\" y=\"%d\" font-size=\"9\">%s</text>\n", left + v * width / top + 3, y + p * bar - 2, v
        }
      }
      printf "<line x1=\"%.1f\" y1=\"40\" x2=\"%.1f\" y2=\"%d\" stroke=\"black\" stroke-dasharray=\"3,3\"/>\n", one, one, height - 4
      print "</svg>"
    }'
}
if [ -n "$out_dir" ]; then
  draw_chart > "$out_dir/peers.svg"
fi
