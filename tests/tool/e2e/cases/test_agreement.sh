# vorn test and the self-extractor's own test agree on every fixture of the
# self-extractor's end-to-end tests: the same verdict, and the same failures
# named in the same order (the self-extractor goes on after a failure with
# the f letter, as vorn test always does), each in the words of its own
# program.
[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
# What a line of errors names: the path or entry before its reason.
subjects() { sed -e 's/^vorn: //' -e 's/^cannot [a-z ]* //' -e 's/: .*//' "$1"; }
disagreeing=0
for fixture in "$FIXTURES"/*.fixture; do
  name=$(basename "$fixture" .fixture)
  "$MAKE_SFX" "$STUB" "$name.sfx" <"$fixture"
  chmod +x "$name.sfx"
  stub_status=0
  "./$name.sfx" t >/dev/null 2>&1 || stub_status=$?
  "./$name.sfx" tqf >/dev/null 2>"$name.stub-errors" || true
  vorn_status=0
  "$VORN_PROGRAM" test -q "$PWD/$name.sfx" 2>"$name.vorn-errors" || vorn_status=$?
  if [ "$((stub_status != 0))" != "$((vorn_status != 0))" ] ||
     ! diff <(subjects "$name.stub-errors") <(subjects "$name.vorn-errors") >/dev/null; then
    echo "$name: the self-extractor gives $stub_status, vorn test $vorn_status"
    disagreeing=1
  fi
done
[ "$disagreeing" = 0 ] && echo "vorn test and the self-extractor agree on every fixture"
