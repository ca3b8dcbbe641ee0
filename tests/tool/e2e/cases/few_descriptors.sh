# Eight descriptors: beyond the standard streams, the output and its
# directory, few are left, and the workers reading ahead would take them
# all. An entry that finds none free is read alone at its turn, so that
# eight threads make the self-extractor one thread makes, with its status.
# Its checks of memory take descriptors of their own.
! grep -qa AddressSanitizer "$VORN_PROGRAM" || skip "the sanitizers' runtime needs more descriptors"
for directory in 1 2 3; do
  for file in $(seq 1 40); do put "tree/d$directory/f$file.txt" "$(seq 1 $((file * 40)))"; done
done
# Larger than a piece, read in parts that share one descriptor.
put tree/large.txt "$(seq 1 300000)"
put tree/larger.txt "$(seq 1 500000)"
touch -m -d @1600000000 tree tree/d*
(
  limit_descriptors 8
  vorn sfx -q -j1 --no-atime --no-ctime one.sfx tree
  vorn sfx -q -j8 --no-atime --no-ctime eight.sfx tree
  vorn create -q -j8 --no-atime --no-ctime eight.vorn tree
)
cmp one.sfx eight.sfx && echo "eight threads make what one makes"
vorn extract -q -C out eight.vorn
diff -r tree out/tree && echo "the archive holds the tree"
