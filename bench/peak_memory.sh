#!/usr/bin/env bash
# The peak resident memory of the self-extractor testing (t) and extracting
# (e) two archives, on one thread and on every core, all in one run:
#
#   three 1 GiB entries   each too large to be decoded ahead of its turn:
#                         its blocks are decoded side by side
#   the C headers         thousands of small entries, decoded ahead within
#                         the decode-ahead budget (/usr/include unless told)
#   the same at -9        the small entries in groups of up to 16 MiB, those
#                         after the one wanted decoded ahead within theirs
#
# Each figure is the largest of RUNS runs (default 3), from GNU time's
# maximum resident set size, taken with each run's exit status: a run that
# fails gives no figure, its line says "failed" with the status, and the
# script exits 1, as for a missed goal. The goal for the run on every core
# is 64 MiB for decoding ahead plus 4 MiB for each worker; the one-thread
# figure is printed beside it, as the floor.
#
# Usage: bench/peak_memory.sh [CORPUS]     RUNS=N to change the count
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/copy_tree.sh
corpus=$(realpath "${1:-/usr/include}")
runs=${RUNS:-3}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh time
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs" --target vorn_tool >/dev/null
vorn=$PWD/build/native/bin/vorn

work=$PWD/build/peak_memory
rm -rf "$work"
mkdir -p "$work/large"

# Three different gigabytes of text: the corpus's files over and over, each
# entry starting at another place.
find "$corpus" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat >"$work/text" 2>/dev/null || true
[ -s "$work/text" ] || { echo "no text in $corpus" >&2; exit 1; }
gib=1073741824
for part in 1 2 3; do
  {
    tail -c +$((part * 7919)) "$work/text"
    while cat "$work/text"; do :; done  # until head has its gigabyte
  } 2>/dev/null | head -c "$gib" >"$work/large/part$part.txt" || true
done
rm "$work/text"
(cd "$work/large" && "$vorn" sfx -q "$work/large.sfx" part1.txt part2.txt part3.txt)
rm -r "$work/large"
# The corpus as vorn stores it and a self-extractor makes it again (no
# link that leads out of it), so that every run can succeed.
copy_tree "$corpus" "$work/tree"
for level in default -9; do
  options=(-q)
  [ "$level" = default ] || options+=("$level")
  (cd "$work/tree" && "$vorn" sfx "${options[@]}" "$work/headers$level.sfx" "$(basename "$corpus")")
done
rm -rf "$work/tree"

# The largest resident set, in KiB, of COMMAND over the runs, or
# "failed N" for the first run that exits with status N; extraction goes
# into an empty directory each time.
peak_kib() {
  local largest=0 run kib exit_status
  for run in $(seq "$runs"); do
    rm -rf "$work/out"
    mkdir "$work/out"
    (cd "$work/out" && /usr/bin/time -f '%M %x' -o "$work/time" "$@" >/dev/null 2>&1) || true
    read -r kib exit_status < <(tail -n 1 "$work/time")
    # A run ended by a signal has no status of its own: GNU time says which.
    if grep -q '^Command terminated by signal' "$work/time"; then
      exit_status=$(sed -n 's/^Command terminated by signal \([0-9]*\).*/signal \1/p' "$work/time")
    fi
    if [ "$exit_status" != 0 ]; then
      echo "failed $exit_status"
      return
    fi
    [ "$kib" -gt "$largest" ] && largest=$kib
  done
  rm -rf "$work/out"
  echo "$largest"
}

# A figure in MiB, or what failed.
mib() {
  case $1 in
    failed*) echo "failed (${1#failed })" ;;
    *) awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }' ;;
  esac
}

goal_kib=$(((64 + 4 * jobs) * 1024))
printf 'Peak resident memory, MiB (largest of %s runs; %s cores; goal on every core: 64 + 4 x %s = %s)\n' \
  "$runs" "$jobs" "$jobs" "$(mib "$goal_kib")"
printf '%-22s %-8s %18s %18s %8s\n' archive command "one thread" "every core" goal
status=0
for archive in large headersdefault headers-9; do
  sfx=$work/$archive.sfx
  for command in t e; do
    one=$(VORN_THREADS=1 peak_kib "$sfx" "${command}q")
    all=$(peak_kib "$sfx" "${command}q")
    verdict=met
    case "$one $all" in
      *failed*) verdict=failed; status=1 ;;
      *) [ "$all" -le "$goal_kib" ] || { verdict=missed; status=1; } ;;
    esac
    case $archive in
      large) shown="three 1 GiB entries" ;;
      headersdefault) shown=$(basename "$corpus") ;;
      headers-9) shown="$(basename "$corpus") at -9" ;;
    esac
    printf '%-22s %-8s %18s %18s %8s\n' "$shown" "$command" "$(mib "$one")" "$(mib "$all")" "$verdict"
  done
done
exit "$status"
