# A self-extractor of a tree with everything an archive holds and some of
# what it cannot: vorn warns about what it leaves out, lists and tests what
# it recorded, and both vorn and the self-extractor extract the same tree.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/a.txt "alpha"
put tree/sub/read-only.txt "kept read-only"
chmod 444 tree/sub/read-only.txt
put "tree/日本語/ファイル.txt" "名前は日本語"
put "tree/big.txt" "$(seq 1 20000)"
mkdir tree/empty
ln -s a.txt tree/link
mkfifo tree/pipe
put "tree/drive:name"
touch -m -d @1600000000 tree tree/sub tree/empty "tree/日本語"
touch -h -m -d @1600000000 tree/link

vorn sfx -q --stub "$STUB" out.sfx tree
[ -x out.sfx ] && echo "out.sfx is executable"
vorn list out.sfx
vorn list -v out.sfx
vorn list -q out.sfx
vorn test out.sfx
run_sfx ./out.sfx t

vorn create -v plain.vorn tree
mkdir by-stub && (cd by-stub && run_sfx ../out.sfx xq)
vorn extract -C by-vorn out.sfx
show_tree by-stub
diff <(cd by-stub && show_tree .) <(cd by-vorn && show_tree .) && echo "vorn extract gives the same tree"
