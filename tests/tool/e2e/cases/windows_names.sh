# For a Windows stub, vorn warns of names that differ only in case, since a
# Windows file system holds one of each pair, and of names Windows cannot
# hold at all (a device name, a trailing dot, its own punctuation), which
# its self-extractor refuses; the archive holds them all. The native stub
# gets no warning.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/xt_MARK.h
put tree/xt_mark.h
put tree/Sub/a.txt
put tree/sub/a.txt
put tree/aux.h
put tree/notes.
put 'tree/a:b'
put 'tree/why?/x'
cp "$STUB" stub.exe
vorn sfx -q --stub stub.exe out.exe tree
vorn sfx -q --stub "$STUB" out.sfx tree
vorn list -q out.exe
