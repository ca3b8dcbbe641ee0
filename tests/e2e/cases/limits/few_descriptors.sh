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
  limit_descriptors 8
  for run in 1 2 3 4 5 6 7 8 9 10; do
    sfx tq
    sfx eqw=out$run
  done
)
show_files
