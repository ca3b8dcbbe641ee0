# vorn extract refuses exactly the names the self-extractor refuses, and
# nothing appears outside the target directories.
[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
"$MAKE_SFX" "$STUB" hostile.sfx <<'FIXTURE'
file ..\up.txt data=evil
file a\..\..\up2.txt data=evil
file \root.txt data=evil
file /root2.txt data=evil
file C:\drive.txt data=evil
file name.txt:stream data=evil
file escape%1B[31m.txt data=evil
file line%0Abreak.txt data=evil
file ok\..dots..\fine.txt data=fine
file good.txt data=good
FIXTURE
chmod +x hostile.sfx
mkdir -p by-stub/target by-vorn
(cd by-stub && run_sfx ../hostile.sfx xqfw=target)
vorn extract -C by-vorn/target hostile.sfx
diff <(cd by-stub && show_names .) <(cd by-vorn && show_names .) &&
  echo "the self-extractor writes the same files"
show_names .
