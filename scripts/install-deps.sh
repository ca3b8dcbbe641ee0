#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when
# something is missing. As root it installs; otherwise it names the packages.
set -euo pipefail

packages=(cmake g++ clang libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
          libcli11-dev g++-mingw-w64-x86-64 wine64 wine locales)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
