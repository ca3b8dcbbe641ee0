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
