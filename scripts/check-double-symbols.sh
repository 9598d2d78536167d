#!/usr/bin/env bash
# Fails when a symbol is defined both by an engine library (src/) and by code linked beside it
# in the same binary: a test double, a support library or a test file. A double may only stand
# in for a subsystem that does not exist yet; once src defines the symbol, the double must go,
# because which definition the linker keeps would otherwise depend on link order.
# Usage: scripts/check-double-symbols.sh BUILD_DIR   (reads BUILD_DIR/build.ninja)
# Known debt is listed in scripts/double-symbols-allowed.txt; an entry no binary needs any more is
# reported too, so the list only shrinks.
# Inline functions and template instances (COMDAT sections, named after their symbol) are
# shared by design and not counted; everything else global or weak is.
set -euo pipefail
export LC_ALL=C
build=${1:?usage: $0 BUILD_DIR}
script_dir=$(cd "$(dirname "$0")" && pwd)
cd "$build"
[ -f build.ninja ] || { echo "check-double-symbols: no build.ninja in $build" >&2; exit 2; }
allowed=$(grep -v '^#' "$script_dir/double-symbols-allowed.txt" 2>/dev/null | sort -u || true)

# "SYMBOL FILE" for every symbol a file defines outside a COMDAT section.
defined_symbols() {
  for file in "$@"; do
    # objdump -t: "VALUE FLAGS SECTION<TAB>SIZE [VISIBILITY] NAME"; flags at columns 18-24.
    objdump -t "$file" 2>/dev/null | awk -F'\t' -v file="$file" '
      NF == 2 {
        flags = substr($1, 18, 7)
        if (flags !~ /^[gw]|^ w/ && substr(flags, 2, 1) != "w") next
        n = split($1, left, " "); section = left[n]
        m = split($2, right, " "); name = right[m]
        if (section == "*UND*" || section == "*ABS*" || section ~ /\._Z|\.gnu\.linkonce|^\.group|DW\.ref\./) next
        print name, file
      }'
  done | sort -u
}

status=0
used_allowed=$(mktemp)
trap 'rm -f "$used_allowed"' EXIT
# One line per executable: its objects, then "|", then the libraries and files it depends on.
while IFS= read -r line; do
  target=${line%%:*}
  target=${target#build }
  rest=${line#*: }
  rest=${rest#* }                       # drop the rule name
  objects=${rest%% | *}
  deps=${rest#* | }
  deps=${deps%% || *}
  src_libs=() others=()
  for o in $objects; do [[ $o == *.o ]] && others+=("$o"); done
  for d in $deps; do
    case $d in
      src/*.a) src_libs+=("$d") ;;
      /*) ;;                              # system libraries
      *.a) others+=("$d") ;;
    esac
  done
  [ ${#src_libs[@]} -gt 0 ] && [ ${#others[@]} -gt 0 ] || continue
  all_clashes=$(join <(defined_symbols "${src_libs[@]}") <(defined_symbols "${others[@]}") || true)
  [ -n "$all_clashes" ] && echo "$all_clashes" | awk '{print $1}' >> "$used_allowed"
  clashes=$(echo "$all_clashes" | grep -v '^$' | join -v 1 - <(echo "$allowed") || true)
  if [ -n "$clashes" ]; then
    status=1
    echo "$target: symbols defined by an engine library and by code linked beside it:"
    echo "$clashes" | while read -r sym lib other; do
      echo "  $(echo "$sym" | c++filt)  in $lib and $other"
    done
  fi
done < <(grep -E '^build [^ :]+: CXX_EXECUTABLE_LINKER' build.ninja | sed 's/\$ / /g')
# The list shrinks with the debt: an entry no binary needs any more goes.
stale=$(join -v 1 <(echo "$allowed" | grep -v '^$') <(sort -u "$used_allowed") || true)
if [ -n "$stale" ]; then
  status=1
  echo "check-double-symbols: listed in double-symbols-allowed.txt but no longer defined twice (remove):"
  echo "$stale" | while read -r sym; do echo "  $(echo "$sym" | c++filt)"; done
fi
[ $status -eq 0 ] && echo "check-double-symbols: no symbol of an engine library is defined again beside it"
exit $status
