#!/usr/bin/env bash
# Fails when an engine library calls up into a library above it: every symbol an archive leaves
# undefined must come from itself, a library below it or the system, never from one listed after
# it. The engine libraries are listed below from the bottom up, in the order the top-level
# CMakeLists.txt adds them but for the bridge, which calls start-up and is added before it only so
# that start-up's application-host function can link it. Every library is checked: where a lower
# layer needs a higher one, the higher one's entries reach it through a table start-up installs.
# Usage: scripts/check-layers.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=${1:?usage: $0 BUILD_DIR}
cd "$build"

# Bottom up: "name archive".
layers=(
  "minipal src/native/minipal/libvorn_minipal.a"
  "platform src/platform/libvorn_platform.a"
  "eglib src/eglib/libvorn_eglib.a"
  "utils src/utils/libvorn_utils.a"
  "metadata src/metadata/libvorn_metadata.a"
  "arch_amd64 src/arch/amd64/libvorn_arch_amd64.a"
  "sgen src/sgen/libvorn_sgen.a"
  "vm src/vm/libvorn_vm.a"
  "icall_registry src/icall/registry/libvorn_icall_registry.a"
  "reflection src/reflection/libvorn_reflection.a"
  "marshal src/marshal/libvorn_marshal.a"
  "sgen_binding src/sgen/binding/libvorn_sgen_binding.a"
  "engine src/engine/libvorn_engine.a"
  "jit src/jit/libvorn_jit.a"
  "interp src/interp/libvorn_interp.a"
  "icall src/icall/libvorn_icall.a"
  "system_native src/native/libs/System.Native/libvorn_system_native.a"
  "globalization_native src/native/libs/System.Globalization.Native/libvorn_globalization_native.a"
  "compression_native src/native/libs/System.IO.Compression.Native/libvorn_compression_native.a"
  "host src/host/libvorn_host.a"
  "bridge src/bridge/libvorn_bridge.a"
)
defined() { nm --defined-only -g "$1" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u; }
undefined() { nm --undefined-only "$1" 2>/dev/null | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u; }

status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  read -r name archive <<< "${layers[$i]}"
  # The bridge is built only where the Objective-C libraries are installed.
  [ "$name" = bridge ] && [ ! -f "$archive" ] && continue
  if [ ! -f "$archive" ]; then
    echo "check-layers: $build/$archive is not built" >&2
    exit 2
  fi
  # What the archive needs from elsewhere.
  needs=$(comm -23 <(undefined "$archive") <(defined "$archive"))
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    read -r upper upper_archive <<< "${layers[$j]}"
    [ -f "$upper_archive" ] || continue
    upward=$(comm -12 <(echo "$needs") <(defined "$upper_archive"))
    if [ -n "$upward" ]; then
      status=1
      echo "check-layers: $name uses symbols of $upper, a layer above it:"
      echo "$upward" | c++filt | sed 's/^/  /'
    fi
  done
done
[ $status -eq 0 ] && echo "check-layers: none of the ${#layers[@]} libraries uses a library above it"
exit $status
