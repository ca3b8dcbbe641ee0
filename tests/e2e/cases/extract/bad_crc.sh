# A failed entry stops the run and leaves no file; with f the run goes on,
# and its status is that of the last entry.
make_sfx bad_crc
sfx ew=out
sfx efw=forced
show_files
