# With address space for about one worker thread's stack, and then for none,
# test and extract go on with the threads that start and decode ahead only
# what memory allows: they print and write what one thread does.
[ "$PLATFORM" = native ] || skip "Wine needs more address space than these limits"
! grep -qa AddressSanitizer "$stub" || skip "the sanitizers' runtime reserves more address space"
make_sfx threads
for kib in 16384 8192; do
  (
    ulimit -s 8192 -v "$kib"
    sfx t
    sfx eqw=out$kib
  )
done
show_files
