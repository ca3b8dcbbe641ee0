#!/usr/bin/env bash
# Makes a self-extractor of a real tree (the system's C headers unless told
# otherwise) with vorn, runs it as "./out e" in an empty directory and
# checks that every regular file and directory of the tree came back with
# the same bytes and modification time, and that vorn reported every
# symbolic link as skipped. With a Windows build in build/windows it does
# the same with the Windows stub under Wine, where of two names that differ
# only in case one is kept (vorn leaves out the later of each such pair,
# and any name Windows cannot hold, with a warning, and the check leaves
# those out too).
#
# Usage: scripts/check_usr_include.sh [TREE]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(realpath "${1:-/usr/include}")
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs" >/dev/null
vorn=$PWD/build/native/bin/vorn
work=$PWD/build/check
rm -rf "$work"
mkdir -p "$work"
name=$(basename "$tree")

# What a tree holds, without following links: "d path" for a directory,
# "f path seconds" for a regular file (modification time in whole seconds).
inventory() {
  (cd "$1" && find . -mindepth 1 \( -type d -printf 'd %P\n' \) -o \( -type f -printf 'f %P %Ts\n' \)) |
    LC_ALL=C sort
}
inventory "$tree" >"$work/tree.inventory"
links=$(find "$tree" -type l | wc -l)
echo "$tree: $(grep -c '^f' "$work/tree.inventory") regular files," \
     "$(grep -c '^d' "$work/tree.inventory") directories, $links symbolic links"

# check LABEL DIRECTORY: the tree as extracted there, against the source,
# less the names of LABEL.left-out (one a line, relative to the tree).
failures=0
check() {
  local label=$1 extracted=$2/$name
  touch "$work/$label.left-out"
  awk 'FILENAME == ARGV[1] { left[$0] = 1; next } !(($1 == "f" ? $2 : substr($0, 3)) in left)' \
    "$work/$label.left-out" "$work/tree.inventory" >"$work/$label.expected"
  if ! diff "$work/$label.expected" <(inventory "$extracted") >"$work/$label.inventory.diff"; then
    echo "$label: names or modification times differ ($(grep -c '^[<>]' "$work/$label.inventory.diff") lines):"
    head -20 "$work/$label.inventory.diff"
    failures=1
  fi
  # Bytes of every regular file; links, and what was left out, exist only in the source.
  if diff -rq --no-dereference "$tree" "$extracted" | grep -v "^Only in $tree[^:]*: " \
       >"$work/$label.bytes.diff"; then
    echo "$label: contents differ:"
    head -20 "$work/$label.bytes.diff"
    failures=1
  fi
  local left_out
  left_out=$(wc -l <"$work/$label.left-out")
  [ -s "$work/$label.inventory.diff" ] || [ -s "$work/$label.bytes.diff" ] ||
    echo "$label: every regular file and directory present, with the same bytes and modification" \
         "time$([ "$left_out" = 0 ] || echo ", but for the $left_out left out")"
}

# make_sfx LABEL OUT [OPTION...]: the self-extractor, and vorn's warnings
# (the links it leaves out make its exit status 1).
make_sfx() {
  local label=$1 out=$2
  shift 2
  local status=0
  (cd "$(dirname "$tree")" && "$vorn" sfx "$@" "$out" "$name") >/dev/null 2>"$work/$label.all-warnings" ||
    status=$?
  grep '^vorn: warning: ' "$work/$label.all-warnings" >"$work/$label.warnings" || true
  [ "$status" -le 1 ] || { cat "$work/$label.all-warnings"; failures=1; }
  local skipped
  skipped=$(grep -c 'skipped: a symbolic link' "$work/$label.warnings" || true)
  echo "$label: vorn sfx reported $skipped of $links symbolic links as skipped," \
       "$(($(wc -l <"$work/$label.warnings") - skipped)) other warnings"
  [ "$skipped" = "$links" ] || failures=1
}

make_sfx native "$work/out"
mkdir "$work/native"
status=0
(cd "$work/native" && ../out e >"$work/native.log" 2>&1 </dev/null) || status=$?
echo "native: ./out e exited with $status"
[ "$status" = 0 ] || failures=1
check native "$work/native"

if [ -x build/native/lib/vorn/vornsfx.exe ] && command -v wine >/dev/null; then
  make_sfx wine "$work/out.exe" --windows --skip-windows-names
  # Besides the links: the later of names that differ only in case, and
  # names Windows cannot hold.
  sed -n -e "/: skipped: a symbolic link/d" -e "s|^vorn: warning: $name/\(.*\): skipped[a-z ]*: .*|\1|p" \
    "$work/wine.warnings" >"$work/wine.left-out"
  mkdir "$work/wine"
  prefix=$PWD/build/windows/wine-prefix
  status=0
  (cd "$work/wine" && "$OLDPWD/scripts/wine-run.sh" "$prefix" ../out.exe e \
     >"$work/wine.log" 2>&1 </dev/null) || status=$?
  echo "wine: out.exe e exited with $status"
  [ "$status" = 0 ] || failures=1
  check wine "$work/wine"
else
  echo "wine: skipped, no Windows stub (build/windows) or no Wine"
fi
exit "$failures"
