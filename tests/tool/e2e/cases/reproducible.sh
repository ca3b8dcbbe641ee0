# The same tree and options give the same bytes, whatever the number of
# encoding threads and however the PATH is spelled.
[ -x "$STUB" ] || skip "no stub in this build"
for n in 1 2 3; do put "tree/part$n.txt" "$(seq "$n" 3 200000)"; done
put tree/small.txt "small"
mkdir tree/empty
touch -m -d @1600000000 tree tree/empty

vorn create -q -j 1 one.vorn tree
vorn create -q -j 8 eight.vorn ./tree/
vorn create -q -j 3 again.vorn "$PWD/tree/../tree"
cmp one.vorn eight.vorn && cmp one.vorn again.vorn && echo "the plain archives are the same"
vorn sfx -q -j 1 --stub "$STUB" one.sfx tree
vorn sfx -q -j 8 --stub "$STUB" eight.sfx tree
cmp one.sfx eight.sfx && echo "the self-extractors are the same"
vorn list -v one.vorn
