# Whatever input is left out, the archive is still written, a closing line
# counts what was left out and why, and the exit status is 1; with -q that
# line is all vorn says. A PATH that cannot be read at all stops vorn before
# it writes anything, with status 2.
put a1/docs/readme.txt
put a2/docs/guide.txt
put tree/kept.txt
put tree/café.txt
ln -s kept.txt tree/link
ln -s nowhere tree/dangling
mkfifo tree/pipe
put tree/huge.bin ""
truncate -s 4G tree/huge.bin
touch -m -d @1700000000 tree/huge.bin

vorn create left.vorn tree a1/docs a2/docs
vorn list -q left.vorn
vorn create -q --codeset sjis quiet.vorn tree
vorn create -q --follow followed.vorn tree
vorn list -q followed.vorn
vorn create -q --follow dangling.vorn tree/dangling
vorn create -q whole.vorn tree/kept.txt a1/docs
vorn create missing.vorn tree/kept.txt no-such-path
ls
