# For a Windows stub, names Windows cannot hold (a device name, a trailing
# dot, its own punctuation, bytes that are no UTF-8) and
# names that differ from another only in case, by Unicode's case folding,
# stop vorn sfx before it writes anything: each is named, and the status is
# 2. --skip-windows-names leaves them out instead (with -q, only the closing
# count tells) and the status is 1. Whether a stub is for Windows is seen in the
# stub itself, not in its name; the native stub takes every such name.
windows_stub=$BUILD_DIR/lib/vorn/vornsfx.exe
[ -f "$windows_stub" ] || skip "no Windows stub in this build"
[ -x "$STUB" ] || skip "no stub in this build"
put tree/xt_MARK.h
put tree/xt_mark.h
put tree/Sub/a.txt
put tree/sub/a.txt
put tree/sub/only-here.txt
put tree/Ärger.txt
put tree/ärger.txt
put tree/ＡＢＣ.txt
put tree/ａｂｃ.txt
put tree/aux.h
put tree/notes.
put 'tree/why?/x'
put tree/price¥.txt
put "$(printf 'tree/caf\351.txt')"
vorn sfx --windows out.exe tree
ls
vorn sfx -q --windows --skip-windows-names out.exe tree
vorn list -q out.exe
cp "$windows_stub" stub-without-suffix
vorn sfx -q --stub stub-without-suffix plain-name tree
cp "$STUB" native.exe
vorn sfx -q --stub native.exe native.exe.sfx tree
vorn list -q native.exe.sfx
