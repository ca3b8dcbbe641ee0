# A small volume and a file-size limit (SIGXFSZ ignored), each with an old
# file at the entry's name: the probe refuses the run, and with f (no probe)
# the entry fails before decoding. An entry whose header understates its
# size is damaged, found at its first write past that size, before the
# volume fills. The old file keeps its bytes and no temporary or probe file
# is left. Wine grows a file sparsely where Windows reserves its room, so
# only the native program meets a full volume.
[ "$PLATFORM" = native ] || skip "the growth probe needs real room, which Wine does not reserve"
[ "$(id -u)" = 0 ] || skip "mounting a small tmpfs needs root"
mkdir small limited
mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || skip "tmpfs cannot be mounted here"
# Detached at once: should anything still hold the volume for a moment, a
# plain unmount would fail the case and leave it mounted.
trap 'umount --lazy small' EXIT
make_sfx big
make_sfx big_understated understated
understated=$work/bin/understated$suffix
echo old >small/big.txt
echo old >limited/big.txt
sfx eyw=small
sfx efyw=small
run_program "$understated" eyw=small
(
  trap '' XFSZ
  ulimit -f 64
  sfx eyw=limited
  sfx efyw=limited
  run_program "$understated" eyw=limited
)
show_files
