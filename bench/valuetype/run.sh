#!/bin/sh
# Times ValueType.Equals and GetHashCode on boxed structures (four Int32; Int32, Double, String)
# against hand-written overrides with the same boxing, in one run of one program, and prints ns
# per call and the ratios. Usage: run.sh [BUILD_DIR]
set -e
build=${1:-build/release}
"$build/tools/vorn/vorn" "$build/bench/valuetype/valuetype-equality.exe" || [ $? -eq 100 ]
