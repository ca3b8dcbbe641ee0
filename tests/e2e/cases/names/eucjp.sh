# Japanese names (eucjp) list, test and extract under their right names.
make_sfx names_eucjp
sfx l
sfx t
sfx ew=out
show_files
