# Japanese names (utf8) list, test and extract under their right names.
make_sfx names_utf8
sfx l
sfx t
sfx ew=out
show_files
