#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, when
# something is missing. As root it installs; otherwise it names the packages.
# Given package names, it sees to those instead (bench/compare_peers.sh).
# Either way it unpacks Debian's source package of zstd in build/deps/zstd,
# which every build compiles its stub's decoder from (cmake/zstd.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=("$@")
[ $# -gt 0 ] || packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
          libcli11-dev libzstd-dev g++-mingw-w64-x86-64 wine64 wine locales osslsigncode openssl dpkg-dev
          tmux lintian)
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

# The source of the zstd library, as Debian builds it: the stubs decode
# with a build of its own for size, and the Windows programs need a MinGW
# build, which Debian does not ship. The source lists are fetched into
# build/deps/apt, beside the system's lists rather than into them: deb-src
# entries for the same archives as the system's deb entries.
zstd_source() {
  local deps=build/deps apt
  [ -f "$deps/zstd/lib/zstd.h" ] && return 0
  for tool in apt-get dpkg-source; do
    command -v "$tool" >/dev/null || { echo "zstd's source needs $tool (dpkg-dev)" >&2; exit 1; }
  done
  apt=$deps/apt
  rm -rf "$apt" "$deps/zstd" "$deps"/libzstd[-_]*
  mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial"
  {
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed 's/^deb /deb-src /' || true
  } >"$apt/sources.list"
  for stanzas in /etc/apt/sources.list.d/*.sources; do
    [ -f "$stanzas" ] || continue
    sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$stanzas" >"$apt/parts/$(basename "$stanzas")"
  done
  local options=(-o "Dir::Etc::SourceList=$PWD/$apt/sources.list" -o "Dir::Etc::SourceParts=$PWD/$apt/parts"
                 -o "Dir::State::Lists=$PWD/$apt/lists" -o "Dir::Cache=$PWD/$apt/cache" -qq)
  apt-get "${options[@]}" update
  (cd "$deps" && apt-get "${options[@]}" source --download-only libzstd 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true)
  local dsc
  dsc=$(find "$deps" -maxdepth 1 -name 'libzstd_*.dsc' | sort | tail -n 1)
  [ -n "$dsc" ] || { echo "Debian's source package libzstd could not be fetched" >&2; exit 1; }
  dpkg-source --no-check -x "$dsc" "$deps/zstd" >/dev/null
  rm -rf "$apt" "$deps"/libzstd_*
}
zstd_source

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
