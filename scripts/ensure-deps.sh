#!/usr/bin/env bash
# Installs, with apt-get, whatever the build needs and this machine lacks. Safe to run often:
# it only calls apt-get when a package is missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev lld libgtest-dev libgmock-dev libbenchmark-dev
          libicu-dev icu-devtools zlib1g-dev binutils python3
          gobjc libgnustep-base-dev libblocksruntime-dev valgrind lua5.4)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
