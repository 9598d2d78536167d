#!/usr/bin/env bash
# Fails when an engine library calls up into a library above it: every symbol an archive leaves
# undefined must come from itself, a library below it or the system, never from one listed after
# it. The order is the one list of layers in cmake/Vorn.cmake (VORN_LAYERS), which configuring
# writes to BUILD_DIR/engine-layers.txt as "name archive" lines, bottom up. Every library is
# checked: where a lower layer needs a higher one, it calls through a table start-up installs.
# Usage: scripts/check-layers.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
build=${1:?usage: $0 BUILD_DIR}
cd "$build"

if [ ! -f engine-layers.txt ]; then
  echo "check-layers: $build/engine-layers.txt is missing (configure the build first)" >&2
  exit 2
fi
mapfile -t layers < engine-layers.txt
defined() { nm --defined-only -g "$1" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u; }
# Weak references count as uses too: a weak reference to a higher layer is an upward call that
# only happens to link without it.
undefined() { nm --undefined-only "$1" 2>/dev/null | awk 'NF == 2 && ($1 == "U" || $1 == "w" || $1 == "v") { print $2 }' | sort -u; }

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
