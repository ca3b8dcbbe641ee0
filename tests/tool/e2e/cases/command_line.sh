# The command line as users of other archivers expect it: an unknown option
# is named, every usage error points to the help of its command, an
# argument that starts with - is an option unless it comes after --, and
# vorn help [COMMAND] is the help. -q leaves errors and the one line of
# what was left out; the help has nothing but the options and what they do.
put src/a.txt "alpha"
mkfifo src/pipe
vorn -V
vorn --verbose
vorn sfx
vorn list
vorn create -9 src/a.txt
vorn create -- -9 src/a.txt
vorn list -q -- -9
vorn extract --force -C out -9
vorn list -q -v -- -9
vorn help
vorn help extract
vorn help zip
vorn create -q quiet.vorn src
vorn create -q missing.vorn src nothing-here
for command in sfx create list test extract; do
  "$VORN_PROGRAM" help "$command" | grep -c Excludes | sed "s/^/$command: /"
done
ls
