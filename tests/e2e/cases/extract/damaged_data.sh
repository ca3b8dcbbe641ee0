# Data that do not decode: the entry fails, and its file is removed; the run
# fails though f goes on after it (it once took the status of the last entry).
make_sfx damaged
sfx efw=out
show_files
