# Japanese names (legacy) list, test and extract under their right names.
make_sfx names_legacy
sfx l
sfx t
sfx ew=out
show_files
