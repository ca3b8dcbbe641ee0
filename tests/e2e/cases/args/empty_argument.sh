# One empty argument is the same as none.
make_sfx basic
sfx ""
show_files
