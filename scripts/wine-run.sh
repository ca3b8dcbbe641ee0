#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tests need it:
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# The locale VORN_WINE_LOCALE (default ja_JP.UTF-8) gives the ANSI code
# page: 932 from ja_JP.UTF-8, 1252 from en_US.UTF-8, 1251 from ru_RU.UTF-8,
# 936 from zh_CN.UTF-8 (the locale must be generated, or non-ASCII
# arguments arrive garbled). Wine's own diagnostics stay quiet.
set -euo pipefail
mkdir -p "$1"
WINEPREFIX=$(cd "$1" && pwd)
export WINEPREFIX
shift
export LC_ALL=${VORN_WINE_LOCALE:-ja_JP.UTF-8} WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking for them stalls a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
