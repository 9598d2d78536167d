#!/bin/sh
# Times 10^6 calls of a static Add(int, int) directly, through a delegate and through
# MethodInfo.Invoke in one run and prints ns per call and both ratios. Usage: run.sh BUILD_DIR
set -e
build=${1:-build/release}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/tools/ilasm/vorn-ilasm" --exe -o "$dir/ri.exe" "$(dirname "$0")/reflection-invoke.il"
ns() { start=$(date +%s%N); "$build/tools/vorn/vorn" "$dir/ri.exe" "$1" || [ $? -eq 100 ]; end=$(date +%s%N); echo $(( (end - start) / 1000000 )); }
d=$(ns direct); g=$(ns delegate); i=$(ns invoke)
echo "direct ${d} ms, delegate ${g} ms, invoke ${i} ms per 10^6 calls (each includes start-up)"
awk -v d="$d" -v g="$g" -v i="$i" 'BEGIN { printf "ns per call: direct %.1f delegate %.1f invoke %.1f; delegate/direct %.1f, invoke/direct %.1f\n", d, g, i, g/d, i/d }'
