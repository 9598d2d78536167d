#!/bin/sh
# Runs the managed-call benchmark (managed-add.il): an Objective-C call of a managed add:to:,
# printing nanoseconds per call. Usage: run-managed-add.sh [BUILD_DIR]; run it pinned, for
# example with taskset -c 6,7.
set -e
build=${1:-build/release}
exec "$build/tools/vorn/vorn-objc" "$build/bench/bridge/managed-add/managed-add.exe"
