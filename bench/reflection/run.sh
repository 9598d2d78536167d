#!/bin/sh
# Times 10^6 calls of a static Add(int, int) directly, through a delegate and through
# MethodInfo.Invoke inside one run (start-up is not counted) and prints ns per call and both
# ratios. Usage: run.sh [BUILD_DIR]
set -e
build=${1:-build/release}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/tools/ilasm/vorn-ilasm" --exe -o "$dir/ri.exe" "$(dirname "$0")/reflection-invoke.il"
"$build/tools/vorn/vorn" "$dir/ri.exe" || [ $? -eq 100 ]
