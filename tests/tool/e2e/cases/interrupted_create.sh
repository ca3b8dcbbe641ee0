# vorn interrupted while it writes an archive removes its temporary file and
# leaves an archive that was there before as it was. (A shell starts a
# command in the background with SIGINT ignored; env gives it the default.)
mkdir tree
truncate -s 512M tree/zeros.bin
echo "old archive" >out.vorn
env --default-signal=INT "$VORN_PROGRAM" create -j1 out.vorn tree 2>/dev/null &
program=$!
until compgen -G 'vorn~*.tmp' >/dev/null || ! kill -0 "$program" 2>/dev/null; do sleep 0.01; done
kill -INT "$program"
status=0
wait "$program" || status=$?
echo "status $status"
ls
cat out.vorn
