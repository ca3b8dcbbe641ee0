# For a Windows stub, vorn warns of names that differ only in case, since a
# Windows file system holds one of each pair; the archive holds them all.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/xt_MARK.h
put tree/xt_mark.h
put tree/Sub/a.txt
put tree/sub/a.txt
cp "$STUB" stub.exe
vorn sfx -q --stub stub.exe out.exe tree
vorn sfx -q --stub "$STUB" out.sfx tree
vorn list -q out.exe
