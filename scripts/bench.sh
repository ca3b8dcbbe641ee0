#!/usr/bin/env bash
# Builds the benchmarks and runs every one of them (Google Benchmark
# programs in bench/); arguments go to each, e.g. --benchmark_filter=Vor.
# bench/compare_peers.sh compares vorn with other self-extractors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
scripts/install-deps.sh
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON >/dev/null
cmake --build build/native -j "$jobs" >/dev/null
for bench in build/native/bench/*_bench; do
  [ -x "$bench" ] && "$bench" "$@"
done
