# A damaged entry fails the test and is not left behind by extraction; a
# stub that fails its CRC-32 is reported, and named in the summary of vorn
# test, while the catalogue stays usable. vorn test and the self-extractor's
# own test agree on each.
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

# A damaged VOR entry gets the words of a damaged stored one, in vorn test
# and in vorn extract alike.
put tree/numbers.txt "$(seq 1 20000)"
vorn create -q vor.vorn tree/numbers.txt
printf 'XXXX' | dd of=vor.vorn bs=1 seek=300 conv=notrunc status=none
vorn test vor.vorn
vorn extract -C out-vor vor.vorn
show_tree out-vor

# An archive cut short within an entry's data: list and test name it, and
# extraction leaves nothing of it behind.
head -c 2000 vor.vorn >cut.vorn
vorn list cut.vorn
vorn test cut.vorn
vorn extract -C out-cut cut.vorn
show_tree out-cut
