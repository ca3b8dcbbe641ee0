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

# Wine takes its ANSI code page from the locale: 932 from ja_JP.UTF-8, 1252
# from en_US.UTF-8, 1251 from ru_RU.UTF-8, 936 from zh_CN.UTF-8. The Windows
# cases with names run under each (scripts/wine-run.sh); without the
# generated locale non-ASCII arguments arrive garbled.
wine_locales=(ja_JP.UTF-8 en_US.UTF-8 ru_RU.UTF-8 zh_CN.UTF-8)
missing_locales=()
for wine_locale in "${wine_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${wine_locale%.UTF-8}\.utf-\?8" || missing_locales+=("$wine_locale")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "locales are missing (${missing_locales[*]}); generate them with:" >&2
    for wine_locale in "${missing_locales[@]}"; do
      echo "  echo '$wine_locale UTF-8' | sudo tee -a /etc/locale.gen" >&2
    done
    echo "  sudo locale-gen" >&2
    exit 1
  fi
  for wine_locale in "${missing_locales[@]}"; do
    if grep -q "^# *${wine_locale//./\.} UTF-8" /etc/locale.gen 2>/dev/null; then
      sed -i "s/^# *\(${wine_locale//./\.} UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^${wine_locale//./\.} UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$wine_locale UTF-8" >> /etc/locale.gen
    fi
  done
  locale-gen >/dev/null
fi
