# A second extraction into the same place asks about each existing file and
# stops at the first directory entry, whose directory exists; with f it goes on.
make_sfx basic
sfx eqw=out
printf 'y\n' | sfx ew=out
printf 'n\ny\n' | sfx efw=out
show_files
