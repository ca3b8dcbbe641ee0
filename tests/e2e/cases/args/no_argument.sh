# No argument extracts into the current directory with every default.
make_sfx basic
sfx
show_files
