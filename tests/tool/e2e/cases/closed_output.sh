# vorn's reading commands whose standard output is a pipe nobody reads any
# more say so as its writers do ("Broken pipe", status 2), and leave
# nothing of the copy of standard input they read the archive from in the
# directory for temporary files; neither does a signal while that copy is
# made. The pipe's reader is gone before vorn starts, so that every write
# fails; into head, the listing is long enough that vorn is still writing
# when head has gone.
ulimit -c 0
mkdir temporary
export TMPDIR=$PWD/temporary
mkdir tree
for i in $(seq 1 2000); do echo "$i" >"tree/a file with a long name, number $i.txt"; done
"$VORN_PROGRAM" create -q a.vorn tree

mkfifo pipe
exec 4<>pipe 5>pipe 4<&-  # a writer, and no reader
# closed ARGUMENT...: vorn with its standard output into that pipe; its
# messages and status are shown.
closed() {
  local status=0
  "$VORN_PROGRAM" "$@" 2>&1 >&5 || status=$?
  echo "status $status"
}
closed list a.vorn
closed list - <a.vorn
closed list --json - <a.vorn
closed test -v - <a.vorn
closed extract -v -C out - <a.vorn
closed list --help
exec 5>&-
rm pipe
[ "$(find out -type f | wc -l)" -lt 2000 ] && echo "extract stopped when its output failed"

status=0
"$VORN_PROGRAM" list - <a.vorn 2>listing.err | head -1 || status=${PIPESTATUS[0]}
echo "into head: status $status"
cat listing.err

# SIGQUIT while standard input is copied, once the copy holds what came so
# far: vorn waits for more.
copied() {
  local descriptor
  for descriptor in /proc/"$program"/fd/*; do
    [[ $(readlink "$descriptor") == "$TMPDIR"/* ]] && [ "$(stat -L -c %s "$descriptor")" = 4096 ] &&
      return 0
  done 2>/dev/null
  return 1
}
mkfifo input
env --default-signal "$VORN_PROGRAM" list - <input 2>/dev/null &
program=$!
exec 6>input
head -c 4096 a.vorn >&6
until copied || ! kill -0 "$program" 2>/dev/null; do sleep 0.001; done
kill -QUIT "$program"
status=0
{ wait "$program" || status=$?; } 2>/dev/null  # not the shell's note of the signal
exec 6>&-
echo "interrupted while reading: status $status"
rm input
ls -A temporary
