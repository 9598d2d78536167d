#!/bin/sh
# Start-up of an application bundle against `vorn` on the same entry assembly: runs the host of
# the bundle the host tests lay out (tests/host, Start.app: Main returns at once) and `vorn` on
# that assembly, ROUNDS times each, alternating, and prints the median wall time of each in
# milliseconds and their difference. Beside them it times the floors (bench_start_floor_*): a
# program that only links GNUstep Base and the Objective-C runtime as the host does, the same
# program bringing Foundation up with one autorelease pool as the host's main does, and a program
# linking nothing. Each of the first two less the last is what Foundation alone costs a start-up
# (loaded; loaded and brought up), which the host's start-up steps require.
# Usage: run-bundle-start.sh [BUILD_DIR] [ROUNDS]; run the host tests first so the bundle exists,
# and run it pinned, for example with taskset -c 6,7.
set -e
build=${1:-build/release}
rounds=${2:-21}
app="$build/tests/host/Start.app"
host="$app/Contents/MacOS/$(ls "$app/Contents/MacOS")"
vorn="$build/tools/vorn/vorn"
assembly="$build/tests/host/bundle-start.dll"
floor_foundation="$build/bench/bridge/bench_start_floor_foundation"
floor_plain="$build/bench/bridge/bench_start_floor_plain"
[ -x "$host" ] || { echo "no bundle at $app: run ctest -R host.bundle first" >&2; exit 1; }
[ -x "$floor_foundation" ] && [ -x "$floor_plain" ] || { echo "no floor programs in $build/bench/bridge" >&2; exit 1; }
export VORN_GC_PARAMS=${VORN_GC_PARAMS:-major=marksweep}

# Wall milliseconds of one run of the command given; the run must exit 42 (Main's answer).
run_ms() {
    start=$(date +%s%N)
    status=0
    "$@" one two > /dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    [ "$status" -eq 42 ] || { echo "$1 exited $status, not 42" >&2; exit 1; }
    echo $(( (end - start) / 1000 ))
}

median_ms() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }

times=$(mktemp -d)
trap 'rm -rf "$times"' EXIT
i=0
while [ $i -lt "$rounds" ]; do
    run_ms "$host" >> "$times/host"
    run_ms "$vorn" "$assembly" >> "$times/vorn"
    run_ms "$floor_foundation" >> "$times/linked"
    run_ms "$floor_foundation" pool >> "$times/pool"
    run_ms "$floor_plain" >> "$times/plain"
    i=$((i + 1))
done
host_ms=$(median_ms < "$times/host")
vorn_ms=$(median_ms < "$times/vorn")
echo "bundle start: host ${host_ms} ms, vorn ${vorn_ms} ms, difference $(awk "BEGIN { printf \"%.1f\", $host_ms - $vorn_ms }") ms (median of $rounds)"
echo "floors: GNUstep Base linked $(median_ms < "$times/linked") ms, brought up by one pool $(median_ms < "$times/pool") ms, a program linking nothing $(median_ms < "$times/plain") ms"
