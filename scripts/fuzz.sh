#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes them side by side:
#   scripts/fuzz.sh [seconds per target] [target...]
# Without targets, every target of fuzz/ runs; the default time is 60 s.
# Each one starts from its committed corpus, fuzz/corpus/<target>/; inputs it
# adds go to build/fuzz-corpus/<target>/, not into the repository (merge the
# worth-keeping ones with -merge=1). A failing input is kept as
# build/fuzz-corpus/<target>-crash-* (or -leak-*, -timeout-*) and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_TESTS=OFF -DVORN_WERROR="${VORN_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    [ -x "build/fuzz/fuzz/${name}_fuzz" ] && targets+=("$name")
  done
fi

# The longest input worth trying: several VOR blocks for the codec, a small
# self-extractor for the readers, a short command argument, a name or a
# line of text for the converters.
max_len() {
  case $1 in
    vor_decoder | vor_round_trip | zstd_decoder) echo 70000 ;;
    archive_open | extract) echo 16384 ;;
    command_line) echo 512 ;;
    *) echo 4096 ;;
  esac
}

# Streams closed (libFuzzer's -close_fd_mask): standard output everywhere;
# standard error too for extraction, whose error lines would fill the log.
# libFuzzer's own reports still reach the log; replay a failing input to
# see its check's message.
closed_streams() {
  case $1 in
    extract) echo 3 ;;
    *) echo 1 ;;
  esac
}

fuzz_one() {
  local name=$1 work=build/fuzz-corpus/$1
  mkdir -p "$work"
  local dictionary=()
  case $name in
    archive_open | extract) dictionary=(-dict=fuzz/archive.dict) ;;
    command_line) dictionary=(-dict=fuzz/command_line.dict) ;;
  esac
  "build/fuzz/fuzz/${name}_fuzz" "$work" "fuzz/corpus/$name" "${dictionary[@]}" \
    -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=20 -rss_limit_mb=4096 \
    -close_fd_mask="$(closed_streams "$name")" -print_final_stats=1 -artifact_prefix="$work-" \
    >"$work.log" 2>&1
}

pids=()
for name in "${targets[@]}"; do
  fuzz_one "$name" &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz-corpus/$name.log")
  printf '%-16s %-7s %12s executions in %s s\n' "$name" "$status" "${runs:-?}" "$seconds"
  [ "$status" = ok ] || tail -n 40 "build/fuzz-corpus/$name.log" >&2
done
exit "$failed"
