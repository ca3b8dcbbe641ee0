# Japanese names (native) list, test and extract under their right names.
make_sfx names_native
sfx l
sfx t
sfx ew=out
show_files
