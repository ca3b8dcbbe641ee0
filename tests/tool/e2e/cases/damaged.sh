# A damaged entry fails the test and is not left behind by extraction; a
# stub that fails its CRC-32 is reported while the catalogue stays usable.
# vorn test and the self-extractor's own test agree on each.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/first.txt "first entry"
put tree/last.txt "the last entry, stored"
vorn sfx -q -m stored --stub "$STUB" good.sfx tree

# The last entry's data end 4 bytes before the end, in front of the trailer.
size=$(stat -c %s good.sfx)
cp good.sfx bad-data.sfx
printf 'X' | dd of=bad-data.sfx bs=1 seek=$((size - 6)) conv=notrunc status=none
# The stub's CRC-32 stands in the 4 bytes in front of the archive, whose
# start the trailer holds.
start=$(tail -c 4 good.sfx | od -An -tu1 | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
cp good.sfx bad-stub.sfx
printf '\377\377\377\377' | dd of=bad-stub.sfx bs=1 seek=$((start - 4)) conv=notrunc status=none
chmod +x bad-data.sfx bad-stub.sfx

for archive in good.sfx bad-data.sfx bad-stub.sfx; do
  vorn test "$archive"
  run_sfx "./$archive" t
done
vorn extract -C out bad-data.sfx
vorn list -q bad-stub.sfx
show_tree out
