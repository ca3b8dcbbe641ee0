# An empty archive extracts successfully and creates nothing.
make_sfx empty
sfx ew=out
show_files
