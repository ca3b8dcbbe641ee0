#!/usr/bin/env bash
# Builds the project and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
scripts/install-deps.sh
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON
cmake --build build/native -j "$jobs"
for bench in build/native/bench/*_bench; do
  [ -x "$bench" ] && "$bench"
done
