# vorn sfx --run records the command a self-extractor runs after extracting,
# and --temporary a temporary directory to extract into; vorn list shows
# both, and --json gives them. --temporary alone, an empty COMMAND and one
# that is no UTF-8 are usage errors; vorn extract never runs the command.
[ -x "$STUB" ] || skip "no stub in this build"
put app/install.sh 'echo "ran in $PWD" >&2; exit 5'
find app -type d -exec touch -m -d @1600000000 {} +
vorn sfx -q --no-ctime --stub "$STUB" --run 'sh install.sh "$@"' --temporary -C app app.sfx .
vorn list app.sfx
vorn list --json app.sfx
vorn extract -q -C out app.sfx
show_tree out
mkdir by-stub && (cd by-stub && run_sfx ../app.sfx enq)
show_tree by-stub
vorn sfx -q --stub "$STUB" --temporary bad.sfx app
vorn sfx -q --stub "$STUB" --run '' bad.sfx app
vorn sfx -q --stub "$STUB" --run $'\xff' bad.sfx app
ls
