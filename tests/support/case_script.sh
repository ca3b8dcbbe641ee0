# What the two end-to-end runners share (sourced, not run): running a case
# script. The script runs in $work/run with no input unless it pipes some;
# its own standard output (the files it shows) goes to $collected/files.
# A script that calls `skip` ends the case as skipped (exit 77); one that
# fails ends it as failed (exit 1).

skip() {
  echo "skipped: $*" >&2
  exit 77
}

# Limits the (sub)shell it runs in to $1 descriptors, all of them for the
# commands that follow: what the test runner leaves open (its log, other
# tests' pipes) is closed first.
limit_descriptors() {
  local open_descriptor
  for open_descriptor in /proc/$BASHPID/fd/*; do
    open_descriptor=${open_descriptor##*/}
    [ "$open_descriptor" -le 2 ] || eval "exec $open_descriptor>&-" 2>/dev/null || true
  done
  ulimit -n "$1"
}

# edit_certificate_entry FILE POSITION: points the certificate entry of the
# Windows (PE) image FILE at the bytes from POSITION to the end of the file,
# as a tool that edits the headers might, whatever stands there.
edit_certificate_entry() {
  local pe magic entry size
  pe=$(od -An -tu4 --endian=little -j 60 -N 4 "$1" | tr -d ' ')
  magic=$(od -An -tu2 --endian=little -j $((pe + 24)) -N 2 "$1" | tr -d ' ')
  entry=$((pe + 24 + (magic == 0x20B ? 112 : 96) + 4 * 8))
  size=$(($(stat -c %s "$1") - $2))
  { little_endian32 "$2"; little_endian32 "$size"; } |
    dd of="$1" bs=1 seek="$entry" conv=notrunc status=none
}

# little_endian32 VALUE: the four bytes of VALUE, the lowest first.
little_endian32() {
  local shift
  for shift in 0 8 16 24; do
    # shellcheck disable=SC2059  # the format is the byte's escape
    printf "\\$(printf %03o $(($1 >> shift & 255)))"
  done
}

run_case_script() {
  local status=0
  (
    cd "$work/run"
    # shellcheck source=/dev/null
    source "$case_script"
  ) </dev/null >"$collected/files" || status=$?
  if [ "$status" -eq 77 ]; then exit 77; fi
  if [ "$status" -ne 0 ]; then
    echo "the case script itself failed with status $status" >&2
    exit 1
  fi
}
