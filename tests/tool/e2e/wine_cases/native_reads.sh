# A self-extractor and an archive that vorn.exe makes under Wine from names
# in several scripts are read by the native vorn beside this build, which
# extracts the same tree.
[ -e "$STUB" ] || skip "no Windows stub in this build"
native_vorn=$BUILD_DIR/../native/bin/vorn
[ -x "$native_vorn" ] || skip "no native build beside this one"
put tree/café/x.txt
put tree/日本/y.txt
put tree/Привет.txt
put tree/🚀.txt
vorn sfx -q tree.exe tree
vorn create -q tree.vorn tree
for archive in tree.exe tree.vorn; do
  "$native_vorn" extract -q -C "native_$archive" "$archive"
  diff -r tree "native_$archive/tree" && echo "$archive: the same tree natively"
done
