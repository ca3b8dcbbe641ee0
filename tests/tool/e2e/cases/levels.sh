# -0 stores; -1 to -9 map to the two levels of the VOR encoder: its fast
# greedy level from -1 to -6 (the default) and its smallest from -7 on.
# The last level given counts; each level's archive extracts the same tree.
put tree/text.txt "$(seq 1 30000)"
put tree/words.txt "$(seq 1 4000 | sed 's/$/ the quick brown fox/')"
touch -m -d @1600000000 tree
vorn create -q --no-ctime default.vorn tree
for level in 0 1 6 7 9; do vorn create -q --no-ctime -$level level$level.vorn tree; done
vorn create -q --no-ctime -0 -9 -1 last.vorn tree
vorn create -q --no-ctime -m stored -0 stored.vorn tree
cmp default.vorn level1.vorn && cmp default.vorn level6.vorn && cmp default.vorn last.vorn &&
  echo "-1 to -6 are the default"
cmp level7.vorn level9.vorn && echo "-7 to -9 are one level"
cmp -s level6.vorn level9.vorn || echo "-9 is another level than -6"
cmp level0.vorn stored.vorn && echo "-0 is -m stored"
vorn list -v level0.vorn
vorn list -v level9.vorn
for level in 0 9; do
  vorn extract -q -C "out$level" "level$level.vorn"
  diff -r tree "out$level/tree" && echo "-$level gives the tree back"
done
"$VORN_PROGRAM" create --help | grep -- '-0 \.\.\. -9'
