#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when
# something is missing. As root it installs; otherwise it names the packages.
# Given package names, it sees to those instead (bench/compare_peers.sh).
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
          libcli11-dev g++-mingw-w64-x86-64 wine64 wine locales osslsigncode openssl dpkg-dev)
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

[ $# -eq 0 ] || exit 0

# Wine takes its ANSI code page (932) from the ja_JP.UTF-8 locale; without
# the generated locale non-ASCII arguments arrive garbled.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the ja_JP.UTF-8 locale is missing; generate it with:" >&2
    echo "  echo 'ja_JP.UTF-8 UTF-8' | sudo tee -a /etc/locale.gen && sudo locale-gen" >&2
    exit 1
  fi
  if grep -q '^# *ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  locale-gen >/dev/null
fi
