#!/usr/bin/env bash
# vorn sfx beside the self-extractors a user would pick instead, on one
# corpus (the system's C headers unless told otherwise), all in one run:
#
#   build    making the self-extractor from the tree
#   size     of the self-extractor, stub included
#   test     the self-extractor testing every entry
#   extract  the self-extractor writing the tree into an empty directory
#
# each the median of RUNS runs (default 5), and cp -r of the same tree as
# the floor for extraction. Every ratio in the table is the peer's figure
# over VORN's, so above 1 is slower or larger than VORN. Each peer's first
# extraction is checked against the corpus: the same regular files with the
# same bytes.
#
# Peers: 7-Zip's console SFX module (7zCon.sfx, p7zip-full), unzipsfx with
# zip -A (zip, unzip), makeself with gzip and with zstd (makeself, zstd),
# each with its own default settings and quiet where it has a switch for it;
# 7-Zip and zip store symbolic links as links (-snl, -y), as tar does for
# makeself, so that every peer packs the same regular files that vorn does
# (vorn leaves the links out).
#
# Below the table come VORN's goals, each VORN's figure over a yardstick
# (below 1 is faster or smaller than it):
#   extraction / cp -r            from the table;
#   test / best decoding peer     the faster of 7-Zip's and unzipsfx's tests
#                                 (makeself's --check decodes nothing);
#   test efficiency               the test on one thread (VORN_THREADS=1)
#                                 over the cores, over the test on all of
#                                 them, the two run in turn RUNS times;
#   build / tar | zstd -3 -T0     vorn sfx and the tree piped from tar into
#                                 multi-threaded zstd, run in turn RUNS times;
#   size / zip -9                 the self-extractor over a plain zip -9
#                                 archive of the tree.
#
# Usage: bench/compare_peers.sh [CORPUS]     RUNS=N to change the count
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(realpath "${1:-/usr/include}")
runs=${RUNS:-5}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh p7zip-full unzip zip makeself zstd tar
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs" --target vorn_tool >/dev/null
vorn=$PWD/build/native/bin/vorn
sevenzip_module=/usr/lib/p7zip/7zCon.sfx

work=$PWD/build/compare
rm -rf "$work"
mkdir -p "$work"
source_parent=$(dirname "$corpus")
source_name=$(basename "$corpus")

# Each peer: build OUT, test ARCHIVE, extract ARCHIVE (into the current
# directory), and where the tree lands below it.
# Status 1: the links it leaves out.
build_vorn() { "$vorn" sfx -q "$1" "$source_name" || [ $? = 1 ]; }
test_vorn() { "$1" tq; }
extract_vorn() { "$1" eq; }
root_vorn=$source_name

build_7zip() { 7z a -bd -snl -sfx"$sevenzip_module" "$1" "$source_name" && chmod +x "$1"; }
test_7zip() { "$1" t; }
extract_7zip() { "$1" x -y; }
root_7zip=$source_name

build_unzipsfx() {
  zip -qry "$1.zip" "$source_name"
  cat /usr/bin/unzipsfx "$1.zip" >"$1"
  rm "$1.zip"
  zip -qA "$1"
  chmod +x "$1"
}
test_unzipsfx() { "$1" -qq -t; }
extract_unzipsfx() { "$1" -qq; }
root_unzipsfx=$source_name

build_makeself_gzip() { makeself --quiet --nox11 --gzip "$source_name" "$1" "corpus" true; }
build_makeself_zstd() { makeself --quiet --nox11 --zstd "$source_name" "$1" "corpus" true; }
# makeself checks the checksums of its packed data; nothing is decoded.
test_makeself() { "$1" --check; }
extract_makeself() { "$1" --quiet --noexec --target .; }
test_makeself_gzip() { test_makeself "$@"; }
test_makeself_zstd() { test_makeself "$@"; }
extract_makeself_gzip() { extract_makeself "$@"; }
extract_makeself_zstd() { extract_makeself "$@"; }
root_makeself_gzip=.
root_makeself_zstd=.

# The yardsticks that are no self-extractors.
build_tar_zstd() { tar -cf - "$source_name" | zstd -3 -T0 -q -f -o "$1"; }

peers=(vorn 7zip unzipsfx makeself_gzip makeself_zstd)
declare -A title=([vorn]="vorn sfx" [7zip]="7-Zip 7zCon.sfx" [unzipsfx]="unzipsfx + zip -A"
                  [makeself_gzip]="makeself + gzip" [makeself_zstd]="makeself + zstd"
                  [copy]="cp -r (floor)")

seconds_of() {  # COMMAND...: runs it quietly, prints the seconds it took
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", end - start }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The regular files below a directory, one "path size checksum" a line.
manifest() {
  (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort | while IFS= read -r path; do
    printf '%s %s\n' "$path" "$(cksum <"$path")"
  done)
}
manifest "$corpus" >"$work/corpus.manifest"

# "same", or how many of the corpus's files are missing or changed and how
# many files the extraction has beyond them (a link written as a file).
compare_manifests() {
  local lost extra
  lost=$(LC_ALL=C comm -23 "$1" "$2" | wc -l)
  extra=$(LC_ALL=C comm -13 "$1" "$2" | wc -l)
  if [ "$lost" = 0 ] && [ "$extra" = 0 ]; then
    echo same
  else
    echo "$lost missing or changed, $extra extra"
  fi
}

declare -A build_time size test_time extract_time check
for peer in "${peers[@]}"; do
  archive=$work/$peer.sfx
  times=()
  for _ in $(seq "$runs"); do
    rm -f "$archive"
    times+=("$(cd "$source_parent" && seconds_of "build_$peer" "$archive")")
  done
  build_time[$peer]=$(printf '%s\n' "${times[@]}" | median)
  size[$peer]=$(stat -c %s "$archive")
  times=()
  for _ in $(seq "$runs"); do times+=("$(cd "$work" && seconds_of "test_$peer" "$archive")"); done
  test_time[$peer]=$(printf '%s\n' "${times[@]}" | median)
  times=()
  for run in $(seq "$runs"); do
    target=$work/out-$peer-$run
    mkdir "$target"
    times+=("$(cd "$target" && seconds_of "extract_$peer" "$archive")")
    if [ "$run" = 1 ]; then
      root_variable=root_$peer
      manifest "$target/${!root_variable}" >"$work/$peer.manifest"
      check[$peer]=$(compare_manifests "$work/corpus.manifest" "$work/$peer.manifest")
    fi
    rm -rf "$target"
  done
  extract_time[$peer]=$(printf '%s\n' "${times[@]}" | median)
done

times=()
for run in $(seq "$runs"); do
  target=$work/out-copy-$run
  mkdir "$target"
  times+=("$(seconds_of cp -r "$corpus" "$target/")")
  rm -rf "$target"
done
extract_time[copy]=$(printf '%s\n' "${times[@]}" | median)

files=$(wc -l <"$work/corpus.manifest")
bytes=$(awk '{ total += $3 } END { print total }' "$work/corpus.manifest")
links=$(find "$corpus" -type l | wc -l)
printf 'Corpus %s: %d regular files, %.1f MiB, %d symbolic links; median of %d runs, %d cores\n\n' \
  "$corpus" "$files" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$links" "$runs" "$jobs"
printf '%-20s %9s %10s %8s %9s   %7s %7s %7s %7s  %s\n' peer "build s" "size MiB" "test s" \
  "extract s" build/V size/V test/V extr/V files
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
for peer in "${peers[@]}"; do
  printf '%-20s %9.3f %10.2f %8.3f %9.3f   %7s %7s %7s %7s  %s\n' "${title[$peer]}" \
    "${build_time[$peer]}" "$(awk -v s="${size[$peer]}" 'BEGIN { print s / 1048576 }')" \
    "${test_time[$peer]}" "${extract_time[$peer]}" \
    "$(ratio "${build_time[$peer]}" "${build_time[vorn]}")" \
    "$(ratio "${size[$peer]}" "${size[vorn]}")" \
    "$(ratio "${test_time[$peer]}" "${test_time[vorn]}")" \
    "$(ratio "${extract_time[$peer]}" "${extract_time[vorn]}")" "${check[$peer]}"
done
printf '%-20s %9s %10s %8s %9.3f   %7s %7s %7s %7s\n' "${title[copy]}" - - - \
  "${extract_time[copy]}" - - - "$(ratio "${extract_time[copy]}" "${extract_time[vorn]}")"
echo
echo "X/V: the peer's figure over vorn's. files: the first extraction against the corpus's"
echo "regular files. makeself's test checks the checksums of its packed data and decodes nothing."

# RUNS times A then B, each from DIRECTORY; prints both medians. Each
# command gets OUT, removed before it runs.
paired_medians() {  # DIRECTORY OUT COMMAND_A COMMAND_B
  local a=() b=()
  for _ in $(seq "$runs"); do
    rm -f "$2"
    a+=("$(cd "$1" && seconds_of "$3" "$2")")
    rm -f "$2"
    b+=("$(cd "$1" && seconds_of "$4" "$2")")
  done
  echo "$(printf '%s\n' "${a[@]}" | median) $(printf '%s\n' "${b[@]}" | median)"
}

# Both test the self-extractor the table's runs built; OUT goes unused.
test_vorn_one_thread() { VORN_THREADS=1 test_vorn "$work/vorn.sfx"; }
test_vorn_all_threads() { test_vorn "$work/vorn.sfx"; }
read -r build_paired tar_zstd_time < <(
  paired_medians "$source_parent" "$work/paired.out" build_vorn build_tar_zstd)
read -r test_one_thread test_all_threads < <(
  paired_medians "$work" "$work/paired.out" test_vorn_one_thread test_vorn_all_threads)
rm -f "$work/paired.out"
(cd "$source_parent" && zip -9 -qry "$work/tree.zip" "$source_name")
zip9_size=$(stat -c %s "$work/tree.zip")
best_test=7zip
if awk -v a="${test_time[unzipsfx]}" -v b="${test_time[7zip]}" 'BEGIN { exit !(a < b) }'; then
  best_test=unzipsfx
fi

echo
echo "VORN's figure over each yardstick (below 1: faster or smaller than it):"
goal() { printf '  %-34s %6s   %s\n' "$1" "$2" "$3"; }
goal "extraction / cp -r" "$(ratio "${extract_time[vorn]}" "${extract_time[copy]}")" \
  "$(printf '%.3f s / %.3f s' "${extract_time[vorn]}" "${extract_time[copy]}")"
goal "test / best decoding peer" "$(ratio "${test_time[vorn]}" "${test_time[$best_test]}")" \
  "$(printf '%.3f s / %.3f s (%s)' "${test_time[vorn]}" "${test_time[$best_test]}" "${title[$best_test]}")"
goal "test efficiency" "$(awk -v one="$test_one_thread" -v all="$test_all_threads" -v cores="$jobs" \
  'BEGIN { printf "%.2f", one / cores / all }')" \
  "$(printf '%.3f s on one thread / %d cores / %.3f s on all' "$test_one_thread" "$jobs" "$test_all_threads")"
goal "build / tar | zstd -3 -T0" "$(ratio "$build_paired" "$tar_zstd_time")" \
  "$(printf '%.3f s / %.3f s, run in turn' "$build_paired" "$tar_zstd_time")"
goal "size / zip -9" "$(ratio "${size[vorn]}" "$zip9_size")" \
  "$(awk -v a="${size[vorn]}" -v b="$zip9_size" 'BEGIN { printf "%.2f MiB / %.2f MiB", a / 1048576, b / 1048576 }')"
