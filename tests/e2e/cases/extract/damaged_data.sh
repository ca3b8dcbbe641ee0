# Data that do not decode: the entry fails, and its file is removed.
make_sfx damaged
sfx efw=out
show_files
