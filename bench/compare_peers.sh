#!/usr/bin/env bash
# vorn sfx beside the self-extractors a user would pick instead, on two
# corpora, all in one run:
#
#   headers   the system's C headers (/usr/include unless told otherwise)
#   binaries  shared objects from /usr/lib, each under 8 MiB, about 200 MB
#             in all (or the directory given second)
#
# Every tool packs the same copy of each corpus: what vorn cannot store
# (symbolic links, while it leaves them out; devices, sockets and pipes)
# is taken out of the copy first, so that no peer packs more than vorn.
#
# For each tool, the median of RUNS runs (default 5) of
#
#   build         making the self-extractor from the tree
#   size          of the self-extractor, stub included
#   test 1 core   the self-extractor testing every entry on one core
#                 (taskset; vorn also with VORN_THREADS=1), as the peers'
#                 tests decode on one thread
#   test          the same on every core (vorn's only: the peers' are the
#                 same figure)
#   extract       the self-extractor writing the tree into an empty directory
#
# The runs are interleaved: each round builds with every tool in turn, then
# tests with every tool, then extracts with every tool. Each first
# extraction is checked against the corpus: the same regular files with the
# same bytes, and the same links.
#
# Tools: vorn sfx at its default level, at -9 and with -m vor (method 6, the
# archive VORN made before method 7); 7-Zip's console SFX module (7zCon.sfx,
# p7zip-full), unzipsfx with zip -A (zip, unzip), makeself with gzip and
# with zstd (makeself, zstd), each with its own default settings and quiet
# where it has a switch for it; 7-Zip and zip store links as links (-snl,
# -y), as tar does for makeself. Two references that are no self-extractors:
# the tree piped from tar into zstd -3 -T0 (build and size), and cp -r of
# the tree (extraction).
#
# Below each corpus's table come VORN's goals, each a figure over its
# yardstick with the most it may be; the script exits 1 when one is missed.
#
# Usage: bench/compare_peers.sh [HEADERS [BINARIES]]
#   RUNS=N          the number of rounds
#   CORPORA=LIST    which corpora, of "headers binaries"
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/copy_tree.sh
headers_source=$(realpath "${1:-/usr/include}")
binaries_source=${2:+$(realpath "$2")}
runs=${RUNS:-5}
corpora=${CORPORA:-headers binaries}
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh p7zip-full unzip zip makeself zstd tar util-linux
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs" --target vorn_tool >/dev/null
vorn=$PWD/build/native/bin/vorn
sevenzip_module=/usr/lib/p7zip/7zCon.sfx
# The first processor this script may run on, for the runs on one core.
one_core=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')

work=$PWD/build/compare
rm -rf "$work"
mkdir -p "$work"

# Whether vorn stores a symbolic link: status 0 for a tree that holds one.
mkdir -p "$work/probe/tree"
echo probe >"$work/probe/tree/file"
ln -s file "$work/probe/tree/link"
links_stored=yes
(cd "$work/probe" && "$vorn" create -q probe.vorn tree 2>/dev/null) || links_stored=no
rm -rf "$work/probe"

# copy_corpus NAME SOURCE: copies SOURCE to $work/NAME/tree/ (bench/copy_tree.sh).
copy_corpus() { links_kept=$links_stored copy_tree "$2" "$work/$1/tree"; }

# Shared objects from /usr/lib, regular files under 8 MiB in name order,
# until they hold 200 MB, copied below $work/binaries/tree/lib.
assemble_binaries() {
  local destination=$work/binaries/tree/lib total=0 size path
  mkdir -p "$destination"
  while IFS= read -r path; do
    size=$(stat -c %s "$path")
    cp --parents "$path" "$destination/"
    total=$((total + size))
    [ "$total" -lt 200000000 ] || break
  done < <(find /usr/lib -type f \( -name '*.so' -o -name '*.so.*' \) -size -8M | LC_ALL=C sort)
}

# Each tool: build OUT and test or extract ARCHIVE (into the current
# directory), from the directory that holds the tree, named $tree_name.
build_vorn() { "$vorn" sfx -q "$1" "$tree_name"; }
build_vorn9() { "$vorn" sfx -q -9 "$1" "$tree_name"; }
build_vornvor() { "$vorn" sfx -q -m vor "$1" "$tree_name"; }
test_vorn() { "$1" tq; }
extract_vorn() { "$1" eq; }

build_7zip() { 7z a -bd -snl -sfx"$sevenzip_module" "$1" "$tree_name" && chmod +x "$1"; }
test_7zip() { "$1" t; }
extract_7zip() { "$1" x -y; }

build_unzipsfx() {
  zip -qry "$1.zip" "$tree_name"
  cat /usr/bin/unzipsfx "$1.zip" >"$1"
  rm "$1.zip"
  zip -qA "$1"
  chmod +x "$1"
}
test_unzipsfx() { "$1" -qq -t; }
extract_unzipsfx() { "$1" -qq; }

build_makeself_gzip() { makeself --quiet --nox11 --gzip "$tree_name" "$1" "corpus" true; }
build_makeself_zstd() { makeself --quiet --nox11 --zstd "$tree_name" "$1" "corpus" true; }
# makeself checks the checksums of its packed data; nothing is decoded.
test_makeself() { "$1" --check; }
extract_makeself() { "$1" --quiet --noexec --target "$tree_name"; }

build_tar_zstd() { tar -cf - "$tree_name" | zstd -3 -T0 -q -f -o "$1"; }
extract_copy() { cp -r "$1" .; }

tools=(vorn vorn9 vornvor 7zip unzipsfx makeself_gzip makeself_zstd tar_zstd copy)
declare -A title=([vorn]="vorn sfx" [vorn9]="vorn sfx -9" [vornvor]="vorn sfx -m vor"
                  [7zip]="7-Zip 7zCon.sfx" [unzipsfx]="unzipsfx + zip -A"
                  [makeself_gzip]="makeself + gzip" [makeself_zstd]="makeself + zstd"
                  [tar_zstd]="tar | zstd -3 -T0 (ref.)" [copy]="cp -r (reference)")
builder_of() { [ "$1" = copy ] || echo "build_$1"; }
tester_of() {
  case $1 in
    vorn*) echo test_vorn ;;
    makeself_*) echo test_makeself ;;
    tar_zstd|copy) ;;
    *) echo "test_$1" ;;
  esac
}
extractor_of() {
  case $1 in
    vorn*) echo extract_vorn ;;
    makeself_*) echo extract_makeself ;;
    tar_zstd) ;;
    *) echo "extract_$1" ;;
  esac
}

seconds_of() {  # COMMAND...: runs it quietly, prints the seconds it took
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed ($?): $*" >&2; exit 1; }
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", end - start }'
}
# The median of the figures on standard input, blank-separated; nothing for none.
median() {
  tr ' ' '\n' | sed '/^$/d' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
on_one_core() { (taskset -pc "$one_core" "$BASHPID" >/dev/null && export VORN_THREADS=1 && "$@"); }

# The regular files below a directory, one "path size checksum" a line, and
# its links, one "path -> target" a line.
manifest() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort | while IFS= read -r path; do
    if [ -L "$path" ]; then
      printf '%s -> %s\n' "$path" "$(readlink "$path")"
    else
      printf '%s %s\n' "$path" "$(cksum <"$path")"
    fi
  done)
}

# "same", or how many of the corpus's files are missing or changed and how
# many the extraction has beyond them.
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

mib() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
status=0

# goal NAME FIGURE YARDSTICK MOST DETAIL: a goal's line; FIGURE / YARDSTICK
# must be at most MOST ("<1" for below 1).
goal() {
  local value verdict=met
  value=$(ratio "$2" "$3")
  if [ "$4" = "<1" ]; then
    awk -v v="$2" -v y="$3" 'BEGIN { exit !(v < y) }' || verdict=missed
  else
    awk -v v="$2" -v y="$3" -v most="$4" 'BEGIN { exit !(v / y <= most + 0) }' || verdict=missed
  fi
  [ "$verdict" = met ] || status=1
  printf '  %-34s %6s  %-6s %-7s %s\n' "$1" "$value" "$4" "$verdict" "$5"
}

# run_corpus NAME SIZE_GOAL: every round of every tool on $work/NAME/tree,
# then the table and the goals.
run_corpus() {
  local name=$1 size_goal=$2 corpus=$work/$1/tree archives=$work/$1/archives
  tree_name=$(basename "$(find "$corpus" -mindepth 1 -maxdepth 1)")
  mkdir -p "$archives"
  manifest "$corpus/$tree_name" >"$work/$name/corpus.manifest"
  declare -A build_times=() test_times=() all_times=() extract_times=() size=() check=()
  local round tool archive command target
  for round in $(seq "$runs"); do
    for tool in "${tools[@]}"; do
      command=$(builder_of "$tool")
      [ -n "$command" ] || continue
      archive=$archives/$tool.sfx
      rm -f "$archive"
      build_times[$tool]+=" $(cd "$corpus" && seconds_of "$command" "$archive")"
      size[$tool]=$(stat -c %s "$archive")
    done
    for tool in "${tools[@]}"; do
      command=$(tester_of "$tool")
      [ -n "$command" ] || continue
      archive=$archives/$tool.sfx
      test_times[$tool]+=" $(cd "$archives" && seconds_of on_one_core "$command" "$archive")"
      case $tool in
        vorn*) all_times[$tool]+=" $(cd "$archives" && seconds_of "$command" "$archive")" ;;
      esac
    done
    for tool in "${tools[@]}"; do
      command=$(extractor_of "$tool")
      [ -n "$command" ] || continue
      archive=$archives/$tool.sfx
      [ "$tool" = copy ] && archive=$corpus/$tree_name
      target=$work/$name/out
      rm -rf "$target"
      mkdir "$target"
      extract_times[$tool]+=" $(cd "$target" && seconds_of "$command" "$archive")"
      if [ "$round" = 1 ]; then
        manifest "$target/$tree_name" >"$work/$name/$tool.manifest"
        check[$tool]=$(compare_manifests "$work/$name/corpus.manifest" "$work/$name/$tool.manifest")
      fi
      rm -rf "$target"
    done
  done

  local files bytes links
  files=$(grep -vc -- ' -> ' "$work/$name/corpus.manifest" || true)
  bytes=$(awk '!/ -> / { total += $NF } END { print total + 0 }' "$work/$name/corpus.manifest")
  links=$(grep -c -- ' -> ' "$work/$name/corpus.manifest" || true)
  declare -A build_time test_time all_time extract_time
  for tool in "${tools[@]}"; do
    build_time[$tool]=$(echo "${build_times[$tool]:-}" | median)
    test_time[$tool]=$(echo "${test_times[$tool]:-}" | median)
    all_time[$tool]=$(echo "${all_times[$tool]:-}" | median)
    extract_time[$tool]=$(echo "${extract_times[$tool]:-}" | median)
  done

  echo
  printf '%s (a copy of %s): %d regular files, %s MiB, %d symbolic links;\n' "$name" "$3" \
    "$files" "$(mib "$bytes")" "$links"
  printf 'median of %d rounds, %d cores\n\n' "$runs" "$jobs"
  printf '%-26s %8s %9s %8s %8s %9s   %6s %6s %6s  %s\n' tool "build s" "size MiB" \
    "test 1c" "test s" "extract" size/V test/V extr/V files
  local shown
  field() { [ -n "$1" ] && printf "%$2.3f" "$1" || printf "%$2s" -; }
  for tool in "${tools[@]}"; do
    shown=-
    [ -n "${size[$tool]:-}" ] && shown=$(mib "${size[$tool]}")
    printf '%-26s %s %9s %s %s %s   %6s %6s %6s  %s\n' "${title[$tool]}" \
      "$(field "${build_time[$tool]}" 8)" "$shown" "$(field "${test_time[$tool]}" 8)" \
      "$(field "${all_time[$tool]}" 8)" "$(field "${extract_time[$tool]}" 9)" \
      "$([ -n "${size[$tool]:-}" ] && ratio "${size[$tool]}" "${size[vorn]}" || echo -)" \
      "$([ -n "${test_time[$tool]}" ] && ratio "${test_time[$tool]}" "${test_time[vorn]}" || echo -)" \
      "$([ -n "${extract_time[$tool]}" ] && ratio "${extract_time[$tool]}" "${extract_time[vorn]}" || echo -)" \
      "${check[$tool]:-}"
  done
  echo
  echo "test 1c: on one core; test s: on every core (vorn; the peers decode on one thread)."
  echo "X/V: the tool's figure over vorn sfx's. files: the first extraction against the corpus."
  echo "makeself's test checks the checksums of its packed data and decodes nothing."

  echo
  echo "Goals: vorn sfx's figure over the yardstick, and the most it may be:"
  goal "size / vorn sfx -m vor" "${size[vorn]}" "${size[vornvor]}" "$size_goal" \
    "$(mib "${size[vorn]}") MiB / $(mib "${size[vornvor]}") MiB"
  goal "size at -9 / makeself + zstd" "${size[vorn9]}" "${size[makeself_zstd]}" 1.00 \
    "$(mib "${size[vorn9]}") MiB / $(mib "${size[makeself_zstd]}") MiB"
  goal "build / tar | zstd -3 -T0" "${build_time[vorn]}" "${build_time[tar_zstd]}" 2.00 \
    "${build_time[vorn]} s / ${build_time[tar_zstd]} s"
  goal "extraction / cp -r" "${extract_time[vorn]}" "${extract_time[copy]}" 0.50 \
    "${extract_time[vorn]} s / ${extract_time[copy]} s"
  goal "test on 1 core / -m vor's" "${test_time[vorn]}" "${test_time[vornvor]}" "<1" \
    "${test_time[vorn]} s / ${test_time[vornvor]} s"
  goal "test on all cores / -m vor's" "${all_time[vorn]}" "${all_time[vornvor]}" "<1" \
    "${all_time[vorn]} s / ${all_time[vornvor]} s"
  for tool in 7zip unzipsfx; do
    goal "test on 1 core / ${title[$tool]}" "${test_time[vorn]}" "${test_time[$tool]}" "<1" \
      "${test_time[vorn]} s / ${test_time[$tool]} s"
  done
}

echo "Links: $([ "$links_stored" = yes ] && echo "stored by vorn, kept" || echo "left out by vorn, taken out of the copies")"
for name in $corpora; do
  case $name in
    headers)
      copy_corpus headers "$headers_source"
      run_corpus headers 0.55 "$headers_source"
      ;;
    binaries)
      if [ -n "$binaries_source" ]; then
        copy_corpus binaries "$binaries_source"
      else
        assemble_binaries
      fi
      run_corpus binaries 0.80 "${binaries_source:-shared objects from /usr/lib}"
      ;;
    *) echo "no corpus named $name" >&2; exit 2 ;;
  esac
  rm -rf "${work:?}/$name"
done

echo
printf 'Stubs: vornsfx %s bytes' "$(stat -c %s build/native/lib/vorn/vornsfx)"
[ -f build/windows/bin/vornsfx.exe ] &&
  printf ', vornsfx.exe %s bytes' "$(stat -c %s build/windows/bin/vornsfx.exe)"
printf ' (limit 196608 each)\n'
exit "$status"
