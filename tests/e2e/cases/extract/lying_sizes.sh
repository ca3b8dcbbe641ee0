# Entries whose headers lie about their size are damaged, in the test and
# in extraction alike: each fails as data that fail their CRC-32 do, and
# leaves no file. The 4 GiB one takes no room in the probe. Without f the
# run stops at the first of them; with f it goes on to the true entry.
make_sfx lying_sizes
sfx t
sfx tf
sfx ew=out
sfx efw=forced
show_files
