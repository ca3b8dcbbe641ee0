#!/usr/bin/env bash
# Runs one end-to-end case: a short bash script (cases/<group>/<name>.sh)
# that builds self-extractors from fixture descriptions and runs them with
# the functions below. What the self-extractor writes is collected over all
# of its runs in the case: its standard output, its standard error, and one
# exit status a line. The script's own standard output (the files it shows
# on disk) is collected too. Each is compared byte for byte with the file
# beside the script:
#
#   <name>.sh.stdout.exact  <name>.sh.stderr.exact  <name>.sh.exit  <name>.sh.files.exact
#
# A missing expectation file stands for empty output. For the Windows build
# a file <name>.sh.wine.<kind> takes the place of the common one when the
# two platforms differ (separators, names in the code page's bytes, refused
# device names). The Windows program runs with the ANSI code page 932 unless
# VORN_E2E_CODE_PAGE names another (1252, 1251 or 936), with the locale
# VORN_WINE_LOCALE that gives it; a file <name>.sh.wine-cp<page>.<kind>
# then takes the place of the other two where that code page's output
# differs from code page 932's.
#
# Expectation files hold two placeholders: @SFX@ for the self-extractor's
# own path and @WORK@ for the case's work directory, each as the program
# under test names it (on Windows its drive form, Z:\...). The Windows
# runtime writes its text streams with CR LF line ends: expectations are
# kept with LF alone, and for the Windows run a CR is put before each LF of
# the expected standard output and standard error.
#
# With VORN_E2E_METHOD=zstd the self-extractors compress with zstd (method
# 7) what their fixtures compress with VOR. A file <name>.sh.zstd.<kind>
# (or <name>.sh.wine.zstd.<kind>) then takes the place of the other
# expectations where the output tells the methods apart (a listing's sizes,
# the failure that damaged data meet).
#
# With VORN_E2E_BLESS=1 the runner writes what it saw into the expectation
# files instead (a .wine. file only where the Windows run differs, a
# .wine-cp<page>. file only where another code page's run differs from code
# page 932's), for a new case; every such file is read over by hand before
# it is committed.
#
# Usage: run_case.sh CASE_SCRIPT WORK_DIR STUB MAKE_SFX native|wine [EMULATOR...]
# Exit status: 0 pass, 1 fail, 77 skipped (the script called `skip`).
set -euo pipefail
# shellcheck source=tests/support/case_script.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/case_script.sh"

case_script=$(realpath "$1")
work=$2
stub=$(realpath "$3")
make_sfx_tool=$(realpath "$4")
platform=$5
shift 5
emulator=("$@")

fixtures=$(dirname "$case_script")/../../fixtures
[ -d "$fixtures" ] || fixtures=$(dirname "$case_script")/../fixtures
fixtures=$(realpath "$fixtures")

rm -rf "$work"
mkdir -p "$work/bin" "$work/run" "$work/.collected"
work=$(cd "$work" && pwd -P)
collected=$work/.collected
: >"$collected/stdout"
: >"$collected/stderr"
: >"$collected/exit"

# Dates print in local time; the Windows runtime reads TZ as well.
export TZ=UTC
export LC_ALL=C.UTF-8
suffix=""
wine_prefix=""
code_page=${VORN_E2E_CODE_PAGE:-932}
if [ "$platform" = wine ]; then
  suffix=.exe
  # The emulator, scripts/wine-run.sh, takes the Wine prefix first.
  wine_prefix=${emulator[1]}
  # The code page for the Windows program, UTF-8 names on the Unix side.
  export VORN_WINE_LOCALE=${VORN_WINE_LOCALE:-ja_JP.UTF-8}
  export LC_ALL=$VORN_WINE_LOCALE
fi
SFX=$work/bin/archive$suffix
export PLATFORM=$platform
sfx_method=${VORN_E2E_METHOD:-}
case "$sfx_method" in
  "" | zstd) ;;
  *) echo "run_case.sh: no method $sfx_method" >&2; exit 2 ;;
esac

# The path of a file under the work directory as the program under test sees it.
program_path() {
  if [ "$platform" = wine ]; then
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
  else
    printf '%s' "$1"
  fi
}

# make_sfx FIXTURE [NAME]: builds bin/NAME (default archive) from
# fixtures/FIXTURE.fixture, or from standard input for the FIXTURE -, with
# the stub under test. The file's own time, which the listing shows, is fixed.
make_sfx() {
  local name=${2:-archive}$suffix fixture=$fixtures/$1.fixture
  [ "$1" = - ] && fixture=/dev/stdin
  cp "$stub" "$work/bin/stub$suffix"
  (cd "$work/bin" && "${emulator[@]}" "$make_sfx_tool" "stub$suffix" "$name" ${sfx_method:+"$sfx_method"}) <"$fixture"
  rm "$work/bin/stub$suffix"
  chmod +x "$work/bin/$name"
  touch -d @1700000000 "$work/bin/$name"
}

# run_program PATH [ARGUMENT...]: runs a self-extractor, collecting what it
# writes. A case may set the array `launcher` to a command that the run goes
# through, outside the emulator (a limit, another user).
launcher=()
run_program() {
  local program=$1 status=0
  shift
  "${launcher[@]}" "${emulator[@]}" "$program" "$@" >>"$collected/stdout" \
    2>>"$collected/stderr" || status=$?
  echo "$status" >>"$collected/exit"
}

# sfx [ARGUMENT...]: runs bin/archive, the self-extractor of make_sfx.
sfx() { run_program "$SFX" "$@"; }

# show_files [DIRECTORY...]: every directory and file below, in a fixed
# order: "d path" or "f path size CRC" (the CRC of cksum).
show_files() {
  local top
  for top in "${@:-.}"; do
    find "$top" -mindepth 1 | LC_ALL=C sort | while IFS= read -r path; do
      if [ -d "$path" ]; then
        printf 'd %s\n' "$path"
      else
        read -r crc size < <(cksum <"$path")
        printf 'f %s %s %s\n' "$path" "$size" "$crc"
      fi
    done
  done
}

# shared_place: for a case that runs the program as another user, who may
# not enter the work directory (its parents may be private to their owner,
# as a home directory of mode 0700 is). Makes a directory that every user
# may enter and read, outside it, laid out as the work directory is: the
# self-extractor copied to its bin/ (and a native emulator, which runs it,
# beside it), and run/, where the case goes on. SFX names the copy from
# then on, and expectations show it as @SFX@ all the same. The directory
# goes when the case ends.
shared_place() {
  local place
  place=$(mktemp -d /tmp/vorn-e2e.XXXXXXXX)
  printf '%s' "$place" >"$collected/shared_place"
  mkdir "$place/bin" "$place/run"
  chmod 755 "$place" "$place/bin" "$place/run"
  cp -p "$SFX" "$place/bin/"
  SFX=$place/bin/${SFX##*/}
  if [ "$platform" = native ] && [ "${#emulator[@]}" -gt 0 ]; then
    cp -p "${emulator[0]}" "$place/bin/"
    emulator[0]=$place/bin/${emulator[0]##*/}
  fi
  cd "$place/run"
}
remove_shared_place() {
  if [ -s "$collected/shared_place" ]; then rm -rf "$(cat "$collected/shared_place")"; fi
}
trap remove_shared_place EXIT

run_case_script
if [ -s "$collected/shared_place" ]; then SFX=$(cat "$collected/shared_place")/bin/${SFX##*/}; fi

# The expectation file of one kind of output for code page 932 (and for
# POSIX) with VOR, which need not exist.
expectation_vor() {
  local kind=$1
  if [ "$platform" = wine ] && [ -e "$case_script.wine.$kind" ]; then
    echo "$case_script.wine.$kind"
  else
    echo "$case_script.$kind"
  fi
}

# The same with zstd where that is the method, but for a file of the
# platform's own.
expectation_by_method() {
  local kind=$1
  if [ -z "$sfx_method" ]; then
    expectation_vor "$kind"
  elif [ "$platform" = wine ] && [ -e "$case_script.wine.$sfx_method.$kind" ]; then
    echo "$case_script.wine.$sfx_method.$kind"
  elif [ -e "$case_script.$sfx_method.$kind" ] &&
       { [ "$platform" != wine ] || [ ! -e "$case_script.wine.$kind" ]; }; then
    echo "$case_script.$sfx_method.$kind"
  else
    expectation_vor "$kind"
  fi
}

expectation_932() {
  local kind=$1
  if [ -n "$sfx_method" ] && [ "$platform" = wine ] && [ -e "$case_script.wine.$sfx_method.$kind" ]; then
    echo "$case_script.wine.$sfx_method.$kind"
  else
    expectation_by_method "$kind"
  fi
}

# The expected bytes of one kind of output, placeholders filled in.
expected() {
  local kind=$1 file
  file=$(expectation_932 "$kind")
  [ -e "$case_script.wine-cp$code_page.$kind" ] && file=$case_script.wine-cp$code_page.$kind
  [ -e "$file" ] || return 0
  SFX_SHOWN=$(program_path "$SFX") WORK_SHOWN=$(program_path "$work") \
    perl -0777 -pe 's/\@SFX\@/$ENV{SFX_SHOWN}/g; s/\@WORK\@/$ENV{WORK_SHOWN}/g' "$file"
}

# What the program wrote, in the form of an expectation file.
as_expectation() {
  local actual=$1 crlf=$2
  SFX_SHOWN=$(program_path "$SFX") WORK_SHOWN=$(program_path "$work") \
    perl -0777 -pe 's/\Q$ENV{SFX_SHOWN}\E/\@SFX\@/g; s/\Q$ENV{WORK_SHOWN}\E/\@WORK\@/g' "$actual" |
    if [ "$crlf" = yes ] && [ "$platform" = wine ]; then perl -0777 -pe 's/\r\n/\n/g'; else cat; fi
}

# Keeps `blessed` as `own` unless `instead` (an expectation file that need
# not exist) says the same already.
bless_unless_same() {
  local blessed=$1 own=$2 instead=$3
  if cmp -s "$blessed" "$instead" || { [ ! -e "$instead" ] && [ ! -s "$blessed" ]; }; then
    rm -f "$own"
  else
    cp "$blessed" "$own"
  fi
}

bless() {
  local kind=$1 actual=$2 crlf=$3 common=$case_script.$1
  as_expectation "$actual" "$crlf" >"$collected/blessed.$kind"
  if [ -n "$sfx_method" ]; then
    if [ "$platform" = wine ]; then
      rm -f "$case_script.wine.$sfx_method.$kind"
      bless_unless_same "$collected/blessed.$kind" "$case_script.wine.$sfx_method.$kind" \
        "$(expectation_by_method "$kind")"
    else
      bless_unless_same "$collected/blessed.$kind" "$case_script.$sfx_method.$kind" "$common"
    fi
  elif [ "$code_page" != 932 ]; then
    bless_unless_same "$collected/blessed.$kind" "$case_script.wine-cp$code_page.$kind" \
      "$(expectation_932 "$kind")"
  elif [ "$platform" = wine ]; then
    bless_unless_same "$collected/blessed.$kind" "$case_script.wine.$kind" "$common"
  elif [ -s "$collected/blessed.$kind" ]; then
    cp "$collected/blessed.$kind" "$common"
  else
    rm -f "$common"
  fi
}

if [ "${VORN_E2E_BLESS:-0}" = 1 ]; then
  bless stdout.exact "$collected/stdout" yes
  bless stderr.exact "$collected/stderr" yes
  bless exit "$collected/exit" no
  bless files.exact "$collected/files" no
  exit 0
fi

failed=0
compare() {
  local kind=$1 actual=$2 crlf=$3
  if [ "$crlf" = yes ] && [ "$platform" = wine ]; then
    expected "$kind" | perl -0777 -pe 's/\n/\r\n/g' >"$collected/expected.$kind"
  else
    expected "$kind" >"$collected/expected.$kind"
  fi
  if ! cmp -s "$collected/expected.$kind" "$actual"; then
    echo "--- $kind differs (expected, then actual):" >&2
    diff -u <(cat -A "$collected/expected.$kind") <(cat -A "$actual") >&2 || true
    failed=1
  fi
}
compare stdout.exact "$collected/stdout" yes
compare stderr.exact "$collected/stderr" yes
compare exit "$collected/exit" no
compare files.exact "$collected/files" no
exit "$failed"
