# vorn.exe under Wine, in each code page: names in several scripts and a
# file some 600 characters deep are recorded, listed, tested and extracted
# under their own names, by vorn.exe and by the self-extractor it makes; a
# listing to a pipe shows the code page's bytes, '?' for what it lacks. An
# output path that starts with / is a path on the current drive, not an
# option.
[ -e "$STUB" ] || skip "no Windows stub in this build"
deep=深い
for level in $(seq -w 1 30); do deep="$deep/level_${level}_abcdefghij"; done
put tree/café/x.txt
put tree/Ärger.txt
put tree/日本/y.txt
put tree/Ελληνικά.txt
put tree/Привет.txt
put tree/🚀.txt
put "tree/$deep/file.txt" deep
find tree -type d -exec touch -m -d @1700000000 {} +

vorn sfx -q tree.exe tree
vorn create -q tree.vorn tree
vorn sfx -q "$PWD/absolute.exe" tree
vorn list -q absolute.exe 'tree/🚀.txt' 'tree/Привет.txt'
vorn list tree.exe
vorn test -q tree.exe
vorn extract -q -C from_vorn tree.vorn
vorn extract -q -C from_vorn_sfx tree.exe
mkdir from_sfx
(cd from_sfx && run_sfx ../tree.exe eq)
for out in from_vorn from_vorn_sfx from_sfx; do
  diff -r tree "$out/tree" && echo "$out: the same tree"
done
echo "deepest: $(find from_sfx -name file.txt | wc -c) bytes of path"
