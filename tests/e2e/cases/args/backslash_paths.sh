# On POSIX a backslash in a path typed by the user, or in the program's own
# path, is part of a name, not a separator: only names stored in an archive
# turn it into one.
[ "$PLATFORM" = native ] || skip "a backslash is a separator on Windows"
make_sfx two_files
mkdir 'we\ird'
cp -p "$SFX" 'we\ird/x.sfx'
run_program './we\ird/x.sfx' lv
run_program "$SFX" 'eqw=tgt\x'
show_files 'tgt\x'
