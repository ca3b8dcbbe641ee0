# A device given as OUT is refused and stays a device, even for root, who
# alone can make one here.
[ "$(id -u)" = 0 ] || skip "making a device node needs root"
[ -x "$STUB" ] || skip "no stub in this build"
put tree/a.txt
mknod null-device c 1 3
vorn create null-device tree
vorn sfx --stub "$STUB" null-device tree
stat -c '%F %n' null-device
