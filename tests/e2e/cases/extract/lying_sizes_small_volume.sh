# Six entries of 1 MiB that declare 100 bytes each, and one that declares
# 4 GiB for its 3 bytes, on a volume of 256 KiB: the probe lets the run
# start, every entry is damaged, none is refused for want of room, and the
# volume keeps all of its room. Wine grows a file sparsely where Windows
# reserves its room, so only the native program meets a full volume.
[ "$PLATFORM" = native ] || skip "the growth probe needs real room, which Wine does not reserve"
[ "$(id -u)" = 0 ] || skip "mounting a small tmpfs needs root"
mkdir small
mount -t tmpfs -o size=256k tmpfs small 2>/dev/null || skip "tmpfs cannot be mounted here"
trap 'umount --lazy small' EXIT
make_sfx - <<'EOF'
file vor1.txt mtime=1234567890 repeat=1048576 method=vor original_size=100
file vor2.txt mtime=1234567890 repeat=1048576 method=vor original_size=100
file vor3.txt mtime=1234567890 repeat=1048576 method=vor original_size=100
file stored1.txt mtime=1234567890 repeat=1048576 method=stored original_size=100
file stored2.txt mtime=1234567890 repeat=1048576 method=stored original_size=100
file stored3.txt mtime=1234567890 repeat=1048576 method=stored original_size=100
file huge.txt mtime=1234567890 data=abc original_size=4294967295
EOF
room=$(df --output=avail small | tail -n 1)
sfx eyw=small
sfx efyw=small
[ "$(df --output=avail small | tail -n 1)" = "$room" ] && echo "the volume keeps its room"
show_files small
