# What vorn says where users of tar and zip look: list -v shows permission
# bits where the archive records them, and no column for them where it
# does not; a self-extractor whose end was cut off is no archive found,
# with the likely cause; vorn help --help is vorn help. A target the user
# may not write to is named once, with the system's cause, and nothing is
# done (status 2), while one that holds a directory the user may write to
# takes the entries below it. Unprivileged, since root may write anywhere.
put tree/run.sh "#!/bin/sh"
chmod 750 tree/run.sh
put tree/sub/notes.txt "notes"
chmod 700 tree/sub
touch -m -d @1600000000 tree tree/sub
vorn create -q --no-atime --no-ctime modes.vorn tree
for n in $(seq 1 30); do put "flat/file$n.txt"; done
vorn create -q -C flat flat.vorn .
vorn list -v modes.vorn
if [ -x "$STUB" ] && [ -n "$MAKE_SFX" ]; then
  "$MAKE_SFX" "$STUB" plain.sfx <"$FIXTURES/basic.fixture"
  vorn list -v plain.sfx
fi
"$VORN_PROGRAM" help --help >help.txt
"$VORN_PROGRAM" help >help-again.txt
cmp help.txt help-again.txt && echo "vorn help --help is vorn help"
if [ -x "$STUB" ]; then
  vorn sfx -q --stub "$STUB" whole.sfx tree
  head -c -8 whole.sfx >cut.sfx
  vorn list cut.sfx
  vorn extract -C out cut.sfx
fi

# The vorn under test, where another user may run it.
place=$(mktemp -d)
trap 'chmod -R u+w "$place"; rm -rf "$place"' EXIT
chmod 755 "$place"
cp modes.vorn flat.vorn "$VORN_PROGRAM" "$place/"
chmod 644 "$place/modes.vorn" "$place/flat.vorn"
mkdir "$place/locked" "$place/open" "$place/open/tree"
chmod 555 "$place/locked" "$place/open"
chmod 777 "$place/open/tree"
launcher=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "running as nobody needs setpriv"
  launcher=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
as_user() {
  local status=0
  (cd "$place" && "${launcher[@]}" ./"${VORN_PROGRAM##*/}" "$@") >>"$collected/stdout" \
    2>>"$collected/stderr" || status=$?
  echo "$status" >>"$collected/exit"
}
as_user extract -C locked modes.vorn
for threads in 1 16; do VORN_THREADS=$threads as_user extract -C locked flat.vorn; done
as_user extract -C locked/below modes.vorn
as_user extract -C open modes.vorn
find "$place/locked" "$place/open" -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort
