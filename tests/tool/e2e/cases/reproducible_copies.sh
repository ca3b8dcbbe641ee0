# Two copies of a tree made with cp -a keep its modification times and
# permission bits, but not what a copy cannot keep: each has its own
# creation times, and reading moves access times (here the second copy's
# are moved by hand). Under SOURCE_DATE_EPOCH no recorded time is later than
# it, and the two give the same bytes; so do --no-atime and --no-ctime.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/a.txt "alpha"
put tree/sub/run.sh "$(seq 1 3000)"
chmod 0755 tree/sub/run.sh
touch -m -d @1600000000 tree tree/sub
mkdir one two
cp -a tree one/
cp -a tree two/
touch -a -d @1950000000 two/tree/a.txt two/tree/sub/run.sh

vorn create -q one-as-is.vorn one/tree
vorn create -q two-as-is.vorn two/tree
cmp -s one-as-is.vorn two-as-is.vorn || echo "as they are, the copies give different archives"
(
  export SOURCE_DATE_EPOCH=1700000000
  vorn create -q one.vorn one/tree
  vorn create -q two.vorn two/tree
  vorn sfx -q --stub "$STUB" one.sfx one/tree
  vorn sfx -q --stub "$STUB" two.sfx two/tree
)
cmp one.vorn two.vorn && echo "under SOURCE_DATE_EPOCH the archives are the same"
cmp one.sfx two.sfx && echo "under SOURCE_DATE_EPOCH the self-extractors are the same"
vorn create -q --no-atime --no-ctime one-mtime.vorn one/tree
vorn create -q --no-atime --no-ctime two-mtime.vorn two/tree
cmp one-mtime.vorn two-mtime.vorn && echo "with modification times alone the archives are the same"
vorn list -v one.vorn
SOURCE_DATE_EPOCH=yesterday vorn create -q bad.vorn one/tree
