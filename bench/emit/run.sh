#!/bin/sh
# Times the creation and first call of a dynamic method (a dozen instructions, CreateDelegate,
# one call) beside the first call of an equal method of the image, each over 2,000 fresh methods
# in one process, and prints microseconds per method (median of five runs, start-up subtracted)
# and their ratio. Usage: run.sh BUILD_DIR
set -e
build=${1:-build/release}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count=2000
here=$(dirname "$0")
# The image fixture: count identical methods, each called once by Main.
{
  echo '.assembly extern System.Private.CoreLib {}'
  echo '.assembly image_first_call {}'
  echo '.class public auto ansi Program extends [System.Private.CoreLib]System.Object {'
  i=0
  while [ $i -lt $count ]; do
    echo ".method public static int32 M$i(int32 x) cil managed noinlining { ldarg.0 ldc.i4.1 add ldc.i4.2 mul ldc.i4.3 sub ldc.i4.4 xor ldc.i4.5 or ldc.i4.6 and ret }"
    i=$((i + 1))
  done
  echo '.method public static int32 Main(string[] argv) cil managed { .entrypoint .maxstack 8'
  echo 'ldarg.0 ldlen brfalse Done'
  i=0
  while [ $i -lt $count ]; do
    echo "ldc.i4.1 call int32 Program::M$i(int32) pop"
    i=$((i + 1))
  done
  echo 'Done: ldc.i4.s 100 ret } }'
} > "$dir/image.il"
"$build/tools/ilasm/vorn-ilasm" --exe -o "$dir/image.exe" "$dir/image.il"
"$build/tools/ilasm/vorn-ilasm" --exe -o "$dir/dyn.exe" "$here/dynamic-first-call.il"
ms() { start=$(date +%s%N); "$build/tools/vorn/vorn" "$@" || [ $? -eq 100 ]; end=$(date +%s%N); echo $(( (end - start) / 1000 )); }
median() { sort -n | sed -n 3p; }
runs() { for r in 1 2 3 4 5; do ms "$@"; done | median; }
image_base=$(runs "$dir/image.exe"); image=$(runs "$dir/image.exe" run)
dyn_base=$(runs "$dir/dyn.exe"); dyn=$(runs "$dir/dyn.exe" run)
awk -v ib="$image_base" -v i="$image" -v db="$dyn_base" -v d="$dyn" -v n="$count" 'BEGIN {
  im = (i - ib) / n; dm = (d - db) / n
  printf "first call per method: image %.1f us, dynamic (create + CreateDelegate + call) %.1f us; dynamic/image %.2f\n", im, dm, dm / im }'
