# Japanese names (ucs4) list, test and extract under their right names.
make_sfx names_ucs4
sfx l
sfx t
sfx ew=out
show_files
