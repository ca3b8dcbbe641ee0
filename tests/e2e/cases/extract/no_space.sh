# A volume too small for the archive's contents: the probe refuses the run
# before anything is written and leaves no file; with f the probe is skipped
# and the entry itself fails, leaving nothing either.
# Wine grows a file sparsely where Windows reserves its room, so the probe
# cannot see a full volume there.
[ "$PLATFORM" = native ] || skip "the growth probe needs real room, which Wine does not reserve"
[ "$(id -u)" = 0 ] || skip "mounting a small tmpfs needs root"
mkdir small
mount -t tmpfs -o size=64k tmpfs small 2>/dev/null || skip "tmpfs cannot be mounted here"
# Detached at once: should anything still hold the volume for a moment, a
# plain unmount would fail the case and leave it mounted.
trap 'umount --lazy small' EXIT
make_sfx big
sfx ew=small
sfx efw=small
show_files
