# At -9 the small files go into one group, each a slice of it, and the
# links among them stay entries of their own: the self-extractor tests and
# extracts them on one thread and on all, as vorn does. Damaged in the
# middle of the group's data, every member fails and is removed, and the
# large file and the link before the group still come out. With
# with_links=no (the Windows case, as Wine makes no links) the tree holds
# files alone.
[ -e "$STUB" ] || skip "no stub in this build"
for i in $(seq 1 30); do put "tree/part$i.txt" "$(seq "$i" 3 9000)"; done
put tree/large.txt "$(seq 1 300000)"
if [ "${with_links:-yes}" = yes ]; then
  ln -s part1.txt tree/first
  mkdir tree/sub && ln -s ../large.txt tree/sub/large && ln -s .. tree/sub/up
  find tree -type l -exec touch -h -m -d @1600000000 {} +
  touch -m -d @1600000000 tree/sub
fi
touch -m -d @1600000000 tree
vorn sfx -q -9 --stub "$STUB" out.sfx tree
vorn list -v out.sfx
run_sfx ./out.sfx tq
VORN_THREADS=1 run_sfx ./out.sfx tq
mkdir all one
(cd all && run_sfx ../out.sfx xq)
(cd one && VORN_THREADS=1 run_sfx ../out.sfx xq)
diff -r --no-dereference tree all/tree && diff -r --no-dereference tree one/tree && echo "the self-extractor gives the tree back"

# The group entry's name, then its two records, end its header.
name_at=$(grep -abo vorn.group out.sfx | head -n 1 | cut -d: -f1)
cp out.sfx damaged.sfx
printf '\377' | dd of=damaged.sfx bs=1 seek=$((name_at + 10 + 9 + 200)) conv=notrunc status=none
vorn test damaged.sfx
run_sfx ./damaged.sfx tq
mkdir damaged && (cd damaged && run_sfx ../damaged.sfx xq)
show_tree damaged
