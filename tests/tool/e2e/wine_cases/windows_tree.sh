# vorn.exe under Wine, with the Windows stub installed beside it: a
# self-extractor and a plain archive of a tree of a few thousand files,
# Japanese names (code page 932) among them. The self-extractor, and vorn.exe
# itself from either file, give back the same tree: every name, every file's
# bytes and modification time.
[ -e "$STUB" ] || skip "no Windows stub in this build"

# 40 directories of 100 files, sizes from a few bytes to some 40 KiB.
mkdir -p tree/空のフォルダ
for d in $(seq -w 0 39); do
  mkdir "tree/フォルダ$d"
  for f in $(seq -w 0 99); do
    if [ "$f" = 00 ]; then
      seq 1 "$((10#$d * 200 + 1))" >"tree/フォルダ$d/表$f.txt"
    else
      printf 'ファイル %s/%s\n' "$d" "$f" >"tree/フォルダ$d/file$f.txt"
    fi
  done
done
printf '古池や蛙飛び込む水の音\n' >tree/俳句.txt
find tree -exec touch -m -d @1700000000 {} +
# What must come back: every directory, and every file's size and
# modification time (extraction sets no directory's times).
inventory() {
  (cd "$1" && find tree \( -type d -printf 'd %p\n' \) -o -printf 'f %s %T@ %p\n' | LC_ALL=C sort)
}
inventory . >inventory

# A small tree whose listing is shown in full.
mkdir -p small/日本語
printf '古池や\n' >small/日本語/俳句.txt
find small -exec touch -m -d @1700000000 {} +

vorn sfx -q tree.exe tree
vorn create -q tree.vorn tree
vorn sfx -q small.exe small
vorn list small.exe
vorn test -q tree.exe
vorn test -q tree.vorn

mkdir from_sfx from_vorn from_archive
(cd from_sfx && run_sfx ../tree.exe ew=.)
vorn extract -q -C from_vorn tree.exe
vorn extract -q -C from_archive tree.vorn
for out in from_sfx from_vorn from_archive; do
  inventory "$out" | cmp -s - inventory && diff -r tree "$out/tree" &&
    echo "$out: the same tree"
done
echo "entries: $(wc -l <inventory)"
