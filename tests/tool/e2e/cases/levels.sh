# -0 stores; -1 to -9 each give zstd another size and time, -6 the default;
# -m vor maps them to the two levels of the VOR encoder: its fast greedy
# level from -1 to -6 and its smallest from -7 on. The last level given
# counts; each level's archive extracts the same tree. The tree's files are
# enough alike, and enough of them, for the levels with dictionaries to
# train one. At -9 the small files go into a group, each a slice of it.
put tree/text.txt "$(seq 1 30000)"
put tree/words.txt "$(seq 1 4000 | sed 's/$/ the quick brown fox/')"
for part in $(seq 1 40); do put "tree/parts/$part.txt" "$(seq "$part" 7 4000)"; done
touch -m -d @1600000000 tree tree/parts
vorn create -q --no-ctime default.vorn tree
for level in 0 1 2 3 4 5 6 7 8 9; do vorn create -q --no-ctime -$level level$level.vorn tree; done
vorn create -q --no-ctime -0 -9 -6 last.vorn tree
vorn create -q --no-ctime -m stored -0 stored.vorn tree
cmp default.vorn level6.vorn && cmp default.vorn last.vorn && echo "-6 is the default"
for level in 1 2 3 4 5 6 7 8; do
  cmp -s level$level.vorn level$((level + 1)).vorn || echo "-$level and -$((level + 1)) differ"
done
cmp level0.vorn stored.vorn && echo "-0 is -m stored"
wc -c <level2.vorn >size2 && wc -c <level9.vorn >size9
[ "$(cat size9)" -lt "$(cat size2)" ] && echo "-9 is smaller than -2"
for level in 1 6 7 9; do vorn create -q --no-ctime -m vor -$level vor$level.vorn tree; done
cmp vor1.vorn vor6.vorn && cmp vor7.vorn vor9.vorn && echo "-m vor has two levels"
cmp -s vor6.vorn vor9.vorn || echo "-m vor -9 is another level than -6"
vorn list -v level0.vorn
vorn list -v vor9.vorn
vorn list -v level9.vorn
for level in 0 1 3 9; do
  vorn extract -q -C "out$level" "level$level.vorn"
  diff -r tree "out$level/tree" && echo "-$level gives the tree back"
done
vorn extract -q -C outvor vor9.vorn && diff -r tree outvor/tree && echo "-m vor -9 gives the tree back"
"$VORN_PROGRAM" create --help | grep -- '-0 \.\.\. -9'
