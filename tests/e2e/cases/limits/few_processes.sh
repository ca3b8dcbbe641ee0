# Under a limit of one process, no worker thread starts: test and extract
# decode on the calling thread and print and write what one thread does.
# The limit binds only an unprivileged user, so as root the program runs as
# nobody, from a place nobody may reach, with a target directory it may
# write to.
[ "$PLATFORM" = native ] || skip "Wine needs processes of its own"
! grep -qa AddressSanitizer "$stub" || skip "the leak check at the end needs a thread of its own"
make_sfx threads
shared_place
mkdir out
chmod 777 out
launcher=(bash -c 'ulimit -u 1 && exec "$@"' limited)
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "running as nobody needs setpriv"
  launcher=(setpriv --reuid=65534 --regid=65534 --clear-groups "${launcher[@]}")
fi
sfx t
sfx eqw=out
show_files
