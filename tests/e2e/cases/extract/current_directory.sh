# Extraction into the current directory, with progress lines.
make_sfx basic
sfx e
show_files
