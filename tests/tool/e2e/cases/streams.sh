# - as OUT writes the archive to standard output, and - as ARCHIVE reads it
# from standard input; what would be printed on standard output then goes
# to standard error. An archive is never written to a terminal, and a
# self-extractor written to standard output draws a warning there, since it
# needs execute permission first. Any other file that is no regular file,
# such as a pipe named /dev/stdin, is refused with status 2.
[ -x "$STUB" ] || skip "no stub in this build"
command -v script >/dev/null || skip "no script command to give vorn a terminal"
put tree/a.txt "alpha"
put tree/b.txt "$(seq 1 2000)"
touch -m -d @1600000000 tree

vorn create -q direct.vorn tree
vorn_into piped.vorn create - tree
cmp direct.vorn piped.vorn && echo "the archive on standard output is the one written to a file"
vorn_from piped.vorn list -
vorn_from piped.vorn test -
vorn_from piped.vorn extract -C out -
show_tree out
vorn_into piped.sfx sfx -q --stub "$STUB" - tree
chmod +x piped.sfx
run_sfx ./piped.sfx t

cat piped.vorn | vorn list /dev/stdin
vorn_from /dev/null list -

# On a terminal: the refusal, and the warning; the exit status follows.
on_terminal() {
  script -qec "$1" /dev/null | tr -d '\r' | grep '^vorn:'
  echo "exit ${PIPESTATUS[0]}"
}
on_terminal "'$VORN_PROGRAM' create - tree"
on_terminal "'$VORN_PROGRAM' sfx --stub '$STUB' - tree >tty.sfx"
cmp -s piped.sfx tty.sfx && echo "the self-extractor is the same"
