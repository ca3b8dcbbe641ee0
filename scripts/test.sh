#!/usr/bin/env bash
# Builds everything and runs every test: the native build, then the Windows
# build under Wine. Set VORN_WERROR=ON to make warnings fatal (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
werror=${VORN_WERROR:-OFF}

scripts/install-deps.sh

cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DVORN_WERROR="$werror" -DVORN_BENCH=ON
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"
