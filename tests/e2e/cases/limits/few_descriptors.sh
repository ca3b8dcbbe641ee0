# Eight descriptors, run after run: the workers read the archive through
# the one descriptor the program opened, so none of theirs competes with the
# files being written. Sixteen workers, where the threads are not set, as a
# large machine has.
[ "$PLATFORM" = native ] || skip "Wine needs more descriptors than this"
# Its checks of memory take descriptors of their own.
! grep -qa AddressSanitizer "$stub" || skip "the sanitizers' runtime needs more descriptors"
[ -n "${VORN_THREADS:-}" ] || export VORN_THREADS=16
make_sfx threads
(
  # What the test runner leaves open (its log, other tests' pipes) is closed
  # first, so that the eight are the program's own.
  for open_descriptor in /proc/$BASHPID/fd/*; do
    open_descriptor=${open_descriptor##*/}
    [ "$open_descriptor" -le 2 ] || eval "exec $open_descriptor>&-" 2>/dev/null || true
  done
  ulimit -n 8
  for run in 1 2 3 4 5 6 7 8 9 10; do
    sfx tq
    sfx eqw=out$run
  done
)
show_files
