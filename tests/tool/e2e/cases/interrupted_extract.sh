# Every signal whose default ends the program, sent to vorn extract while
# it writes an entry: nothing is left at the entry's name, an old file
# there (replaced with --overwrite, through a temporary beside it) is as
# it was, and vorn ends as the signal ends it. vorn is stopped as soon as
# the entry's file appears, and the signal is sent before it goes on, so
# that it always comes mid-entry. (A shell starts a command in the
# background with SIGINT and SIGQUIT ignored; env gives them the default.)
ulimit -c 0
mkdir tree
truncate -s 512M tree/big.bin
vorn create -q big.vorn tree
for signal in INT TERM HUP QUIT PIPE USR1 USR2 ALRM XCPU XFSZ; do
  for place in new old; do
    target=$place-$signal
    mkdir -p "$target/tree"
    written=$target/tree/big.bin
    if [ "$place" = old ]; then
      echo "old bytes" >"$written"
      written=$target/tree/vorn~*.tmp
    fi
    env --default-signal "$VORN_PROGRAM" extract --overwrite -C "$target" big.vorn 2>/dev/null &
    program=$!
    until compgen -G "$written" >/dev/null || ! kill -0 "$program" 2>/dev/null; do sleep 0.001; done
    kill -STOP "$program"
    kill -s "$signal" "$program"
    kill -CONT "$program"
    status=0
    { wait "$program" || status=$?; } 2>/dev/null  # not the shell's note of the signal
    echo "$target: status $status"
  done
done
show_names new-* old-*
cat old-*/tree/big.bin
