# vorn.exe under Wine chooses entries by pattern, with / or \ between
# directories, leaves out what --exclude names, takes PATHs from -C DIR with
# . for its contents, records them below --prefix, and lists as JSON, as
# vorn does on Linux.
[ -e "$STUB" ] || skip "no Windows stub in this build"
put build/setup.cmd "echo installed"
put build/lib/core.dll "library"
put build/lib/core.obj "object"
put build/docs/readme.txt "read me"
touch -m -d @1600000000 build/lib build/docs

vorn create -q --no-ctime -C build --prefix app-1.0/ --exclude '*.obj' app.vorn .
vorn list -q app.vorn
vorn list -q app.vorn 'app-1.0/lib/*' 'app-1.0\docs'
vorn list app.vorn '**/*.cmd' 'app-1.0/none'
vorn extract -q -C out app.vorn 'app-1.0/**/*.txt'
show_tree out
vorn list --json app.vorn --exclude lib
