# vorn.exe under Wine extracts with --strip-components and to standard
# output as vorn does on Linux: the tree comes back one level up, the
# entries with no more components are passed over, -O gives each file's
# bytes in archive order with nothing on disk, line ends untouched, and a
# damaged entry is named with status 1. vorn help --help is vorn help, and
# a file with no archive found says its end may be missing.
put app-1.0/bin/run.cmd "echo run"
printf 'one\r\ntwo\nthree\032four\n' >app-1.0/data.txt
touch -m -d @1700000000 app-1.0/data.txt
touch -a -d @1900000000 app-1.0/data.txt
touch -m -d @1600000000 app-1.0/bin app-1.0
vorn create -q --no-ctime app.vorn app-1.0
vorn extract --strip-components 1 -C out app.vorn
show_tree out
before=$(ls)
vorn_into all.bin extract -O app.vorn
cmp all.bin <(cat app-1.0/bin/run.cmd app-1.0/data.txt) && echo "-O gives the files' bytes in archive order"
vorn_into one.bin extract -q -O --strip-components 1 app.vorn app-1.0/data.txt
cmp one.bin app-1.0/data.txt && echo "-O gives one file's bytes"
[ "$(ls | grep -v '\.bin$')" = "$before" ] && echo "nothing else written"
vorn help --help
head -c 100 app.vorn >cut.vorn
vorn list cut.vorn
printf 'no archive here' >text.txt
vorn list text.txt

# One byte of a stored entry's data changed: the CRC-32 fails, and the
# bytes as they are were written.
put damaged/a.txt "alpha"
put damaged/b.txt "DAMAGED here"
vorn create -q -m stored damaged.vorn damaged
offset=$(grep -abo DAMAGED damaged.vorn | cut -d: -f1)
printf 'X' | dd of=damaged.vorn bs=1 seek="$offset" conv=notrunc status=none
vorn_into damaged.bin extract -O damaged.vorn
cat damaged.bin
echo
