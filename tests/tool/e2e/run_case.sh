#!/usr/bin/env bash
# Runs one end-to-end case of the vorn command: a bash script in cases/ that
# builds trees on disk and runs the real vorn on them, and the
# self-extractors it makes. Collected over the whole case and compared byte
# for byte with the files beside the script:
#
#   <name>.sh.stdout.exact   vorn's standard output
#   <name>.sh.stderr.exact   vorn's standard error
#   <name>.sh.exit           vorn's exit status, one line a run
#   <name>.sh.files.exact    what the script itself prints: trees on disk,
#                            and the exit status of every self-extractor run
#
# A missing file stands for empty output. VORN_E2E_BLESS=1 writes the files
# from what the run gave, to be read and committed.
#
# Under Wine the programs run with the ANSI code page 932 unless
# VORN_E2E_CODE_PAGE names another (1252, 1251 or 936), with the locale
# VORN_WINE_LOCALE that gives it; a file <name>.sh.cp<page>.<kind> then takes
# the place of the common one where that code page's output differs (and
# blessing writes one only there).
#
# Given an emulator after "--" (the Windows build's scripts/wine-run.sh and
# its prefix), vorn and the self-extractors run through it. The Windows
# runtime ends its text lines with CR LF: expectations keep LF alone, and a
# CR goes before each LF of the expected standard output and error.
#
# Usage: run_case.sh CASE_SCRIPT WORK_DIR VORN STUB BUILD_DIR [MAKE_SFX FIXTURES_DIR]
#                    [-- EMULATOR...]
# Exit status: 0 pass, 1 fail, 77 skipped (the script called `skip`).
set -euo pipefail
# shellcheck source=tests/support/case_script.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/case_script.sh"

positional=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  positional+=("$1")
  shift
done
[ $# -eq 0 ] || shift
emulator=("$@")
case_script=$(realpath "${positional[0]}")
work=${positional[1]}
VORN_PROGRAM=$(realpath "${positional[2]}")
STUB=$(realpath "${positional[3]}")
BUILD_DIR=$(realpath "${positional[4]}")
MAKE_SFX=${positional[5]:+$(realpath "${positional[5]}")}
FIXTURES=${positional[6]:+$(realpath "${positional[6]}")}
export VORN_PROGRAM STUB BUILD_DIR MAKE_SFX FIXTURES

rm -rf "$work"
mkdir -p "$work/run" "$work/.collected"
work=$(cd "$work" && pwd -P)
collected=$work/.collected
: >"$collected/stdout"
: >"$collected/stderr"
: >"$collected/exit"

# Listings print local times; permissions of new files follow the umask.
export TZ=UTC LC_ALL=C.UTF-8
umask 022
code_page=${VORN_E2E_CODE_PAGE:-932}
export PROGRAM_CODE_PAGE=$code_page

# vorn ARGUMENT...: runs the vorn under test, collecting what it writes.
vorn() {
  local status=0
  "${emulator[@]}" "$VORN_PROGRAM" "$@" >>"$collected/stdout" 2>>"$collected/stderr" || status=$?
  echo "$status" >>"$collected/exit"
}

# vorn_into FILE ARGUMENT...: the same with vorn's standard output, which
# then carries an archive, written to FILE instead.
vorn_into() {
  local file=$1 status=0
  shift
  "${emulator[@]}" "$VORN_PROGRAM" "$@" >"$file" 2>>"$collected/stderr" || status=$?
  echo "$status" >>"$collected/exit"
}

# vorn_from FILE ARGUMENT...: vorn with its standard input read from FILE.
vorn_from() {
  local file=$1
  shift
  vorn "$@" <"$file"
}

# run_sfx PROGRAM [ARGUMENT]: runs a self-extractor; its own texts belong to
# its own tests, so only its exit status is shown.
run_sfx() {
  local status=0
  "${emulator[@]}" "$@" >/dev/null 2>&1 </dev/null || status=$?
  printf '%s %s: exit %s\n' "${1##*/}" "${2-}" "$status"
}

# put PATH [TEXT]: a file holding TEXT (default: its own path), modified at
# a fixed time and last read at a fixed time in the future, so that reading
# it does not move its access time.
put() {
  mkdir -p "$(dirname "$1")"
  printf '%s' "${2-$1}" >"$1"
  touch -m -d @1700000000 "$1"
  touch -a -d @1900000000 "$1"
}

# show_tree DIRECTORY...: every entry below, sorted by bytes: "d MODE path",
# "f MODE MTIME ATIME SIZE CRC path" (the CRC of cksum), or "l path -> target".
# The self-extractor restores no directory times, so they are not shown.
show_tree() {
  local top path
  for top in "$@"; do
    find "$top" -mindepth 1 | LC_ALL=C sort | while IFS= read -r path; do
      if [ -L "$path" ]; then
        printf 'l %s -> %s\n' "$path" "$(readlink "$path")"
      elif [ -d "$path" ]; then
        printf 'd %s %s\n' "$(stat -c %A "$path")" "$path"
      else
        read -r crc size < <(cksum <"$path")
        printf 'f %s %s %s %s %s %s\n' "$(stat -c %A "$path")" \
          "$(date -u -d "@$(stat -c %Y "$path")" +%FT%T)" \
          "$(date -u -d "@$(stat -c %X "$path")" +%FT%T)" "$size" "$crc" "$path"
      fi
    done
  done
}

# show_names DIRECTORY...: only the kind and the path of every entry below,
# for trees whose times are not fixed.
show_names() {
  find "$@" -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort -k2
}

run_case_script

kinds=(stdout.exact stderr.exact exit files.exact)
actual_of() {
  case $1 in
    stdout.exact) echo "$collected/stdout" ;;
    stderr.exact) echo "$collected/stderr" ;;
    exit) echo "$collected/exit" ;;
    files.exact) echo "$collected/files" ;;
  esac
}

# What the run gave, in the form of an expectation file.
as_expectation() {
  local kind=$1 actual=$2
  if [ ${#emulator[@]} -gt 0 ] && [[ $kind == std* ]]; then
    perl -0777 -pe 's/\r\n/\n/g' "$actual"
  else
    cat "$actual"
  fi
}

failed=0
for kind in "${kinds[@]}"; do
  actual=$(actual_of "$kind")
  expected=$case_script.$kind
  own=$case_script.cp$code_page.$kind
  if [ "${VORN_E2E_BLESS:-0}" = 1 ]; then
    as_expectation "$kind" "$actual" >"$collected/blessed.$kind"
    if [ "$code_page" != 932 ]; then
      if cmp -s "$collected/blessed.$kind" "$expected" ||
         { [ ! -e "$expected" ] && [ ! -s "$collected/blessed.$kind" ]; }; then
        rm -f "$own"
      else
        cp "$collected/blessed.$kind" "$own"
      fi
    elif [ ! -s "$collected/blessed.$kind" ]; then
      rm -f "$expected"
    else
      cp "$collected/blessed.$kind" "$expected"
    fi
    continue
  fi
  [ -e "$own" ] && expected=$own
  [ -e "$expected" ] || expected=/dev/null
  if [ ${#emulator[@]} -gt 0 ] && [[ $kind == std* ]]; then
    perl -0777 -pe 's/\n/\r\n/g' "$expected" >"$collected/expected.$kind"
    expected=$collected/expected.$kind
  fi
  if ! cmp -s "$expected" "$actual"; then
    echo "--- $kind differs (expected, then actual):" >&2
    diff -u <(cat -A "$expected") <(cat -A "$actual") >&2 || true
    failed=1
  fi
done
exit "$failed"
