# Every signal whose default ends the program, while an entry is written:
# the new file, or the temporary beside the file it replaces, is removed;
# the old file stays as it was; the program ends as the signal ends it
# (those that would dump a core dump none here). The program's progress
# goes to a pipe that is read only until the entry has begun, so that it
# waits, still writing the entry, once the pipe is full. (A shell starts a
# command in the background with SIGINT and SIGQUIT ignored, and a program
# keeps a signal ignored that it was started with; env gives it the
# default back.) Under Wine SIGINT is the console's Ctrl+C event; the other
# signals end Wine itself, and Windows has no such signals.
signals=(INT TERM HUP QUIT PIPE USR1 USR2 ALRM XCPU XFSZ)
[ "$PLATFORM" = wine ] && signals=(INT)
ulimit -c 0
make_sfx long_entry
for signal in "${signals[@]}"; do
  mkdir -p "new-$signal" "old-$signal"
  echo "old bytes" >"old-$signal/big.bin"
  for place in "new-$signal" "old-$signal"; do
    mkfifo progress
    env --default-signal "${emulator[@]}" "$SFX" "eyw=$place" >progress 2>/dev/null &
    program=$!
    exec 3<progress
    head -c 4096 <&3 | grep -q "Unpacking big.bin"
    kill -s "$signal" "$program"
    status=0
    { wait "$program" || status=$?; } 2>/dev/null  # not the shell's note of the signal
    exec 3<&-
    rm progress
    echo "$place: status $status"
  done
done
show_files
