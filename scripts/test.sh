#!/usr/bin/env bash
# Builds everything and runs every test: both builds first, so that the
# native vorn's tests have the Windows stub beside them, then the native
# tests, then the Windows build's under Wine. Set VORN_WERROR=ON to make
# warnings fatal (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
werror=${VORN_WERROR:-OFF}

scripts/install-deps.sh

cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR="$werror" -DVORN_TESTS=ON \
  -DVORN_BENCH=ON
cmake --build build/native -j "$jobs"
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR="$werror" -DVORN_TESTS=ON
cmake --build build/windows -j "$jobs"
# The native vorn keeps its own copy of the Windows stub for sfx --windows.
cmake --build build/native --target vorn_windows_stub

ctest --test-dir build/native --output-on-failure -j "$jobs"

# Windows: the cross build's tests run under Wine. One wineserver serves the
# whole run; its first start creates the prefix (about ten seconds).
export WINEPREFIX="$PWD/build/windows/wine-prefix"
mkdir -p "$WINEPREFIX"
wineserver -p || true  # one already serving this prefix will do
trap 'WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
scripts/wine-run.sh "$WINEPREFIX" wineboot --init >/dev/null 2>&1
ctest --test-dir build/windows --output-on-failure -j "$jobs"
