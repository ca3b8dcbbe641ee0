# The output is checked before anything is written: one of the inputs, or
# a file inside a directory being read, however either is spelled, is
# refused with status 2; so is anything at OUT but a regular file, a
# symbolic link included, which is neither replaced nor written through.
# A regular file replaced keeps its permission bits.
[ -x "$STUB" ] || skip "no stub in this build"
put same.txt "precious"
put tree/a.txt
mkdir tree/sub
ln -s tree tree-link
vorn create same.txt same.txt
vorn create tree/new.vorn tree
vorn create ./tree/../tree/sub/new.vorn tree/
vorn create tree-link/new.vorn tree
vorn create other.vorn tree-link/a.txt tree-link/../same.txt

mkdir a-directory
vorn create a-directory tree
vorn create a-directory/ tree
mkfifo pipe
vorn create pipe tree
put target.vorn "old target"
ln -s target.vorn link.vorn
vorn create link.vorn tree

put kept-mode.vorn "old"
chmod 0750 kept-mode.vorn
vorn create -q kept-mode.vorn tree
put kept-mode.sfx "old"
chmod 0700 kept-mode.sfx
vorn sfx -q --stub "$STUB" kept-mode.sfx tree
vorn sfx -q --stub "$STUB" new.sfx tree
stat -c '%A %n' kept-mode.vorn kept-mode.sfx new.sfx
printf '%s\n' "$(cat same.txt)" "$(readlink link.vorn)" "$(cat target.vorn)"
show_names . | grep -v -e ' \./kept-mode' -e ' \./new.sfx' -e ' \./other.vorn'
