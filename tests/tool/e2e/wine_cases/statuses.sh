# vorn.exe under Wine says what vorn says on Linux and exits the same way:
# 2 when nothing was done (a missing PATH, a file that is no archive), 1
# when something was not (an archive cut short, a file already there that
# stops an extraction), and - carries an archive through standard output
# and input, in binary.
[ -e "$STUB" ] || skip "no Windows stub in this build"
put tree/a.txt "alpha"
put tree/b.txt "$(seq 1 3000)"
touch -m -d @1600000000 tree

vorn create -q out.vorn tree missing
vorn list -q tree/a.txt
vorn create -q good.vorn tree
head -c 300 good.vorn >cut.vorn
vorn test -q cut.vorn
vorn extract -q -C out good.vorn
vorn extract -C out good.vorn
vorn_into piped.vorn create -q - tree
cmp good.vorn piped.vorn && echo "the archive on standard output is the one written to a file"
vorn_from piped.vorn list -q -
