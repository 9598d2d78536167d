#!/bin/sh
# Times, in one run, the first call of a method of the image and the creation and first call
# of an equal dynamic method (a dozen instructions, CreateDelegate, one call), each over 2,000
# fresh methods, and prints the median per method in microseconds of the thread's CPU time
# and of elapsed time, with their ratios. The CPU figure is the one to compare on a machine
# shared with other work, where elapsed time mostly measures waiting for a core. The first
# line of each half (the clocks' and the emit classes' start-up) is left out.
# Usage: run.sh BUILD_DIR
set -e
build=${1:-build/release}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count=2000
here=$(dirname "$0")
i=0
while [ $i -lt $count ]; do
  echo "  .method public static int32 M$i(int32 x) cil managed noinlining { .maxstack 8 ldarg.0 ldc.i4.1 add ldc.i4.2 mul ldc.i4.3 sub ldc.i4.4 xor ldc.i4.5 or ldc.i4.6 and ret }" >> "$dir/methods"
  echo "    ldc.i4.3 call int64 Program::Now(int32) stloc cpu ldc.i4.1 call int64 Program::Now(int32) stloc wall ldc.i4.1 call int32 Program::M$i(int32) pop ldloc cpu ldloc wall call void Program::Print(int64, int64)" >> "$dir/calls"
  i=$((i + 1))
done
awk -v methods="$dir/methods" -v calls="$dir/calls" -v count="$count" '
  /@IMAGE_METHODS@/ { while ((getline line < methods) > 0) print line; next }
  /@IMAGE_CALLS@/ { while ((getline line < calls) > 0) print line; next }
  { gsub("@COUNT@", count); print }' "$here/first-call.il.in" > "$dir/first-call.il"
"$build/tools/ilasm/vorn-ilasm" --exe -o "$dir/first-call.exe" "$dir/first-call.il"
status=0
"$build/tools/vorn/vorn" "$dir/first-call.exe" > "$dir/out" || status=$?
[ "$status" -eq 100 ] || { echo "the fixture failed with $status" >&2; exit 1; }
# Line 1 and 2 are the clocks' warm-up; then count image pairs, then count dynamic pairs.
awk -v n="$count" -v d="$dir" 'NR > 2 {
  k = NR - 3; half = (k < 2 * n) ? "image" : "dynamic"; kind = (k % 2) ? "wall" : "cpu"
  print > (d "/" half "-" kind) }' "$dir/out"
median() { sed 1d "$dir/$1" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }
ic=$(median image-cpu); dc=$(median dynamic-cpu); iw=$(median image-wall); dw=$(median dynamic-wall)
awk -v ic="$ic" -v dc="$dc" -v iw="$iw" -v dw="$dw" 'BEGIN {
  printf "first call per method (median), CPU:     image %.1f us, dynamic (create + CreateDelegate + call) %.1f us; dynamic/image %.2f\n", ic, dc, dc / ic
  printf "first call per method (median), elapsed: image %.1f us, dynamic (create + CreateDelegate + call) %.1f us; dynamic/image %.2f\n", iw, dw, dw / iw }'
