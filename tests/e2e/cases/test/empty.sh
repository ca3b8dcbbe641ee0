# An empty archive tests successfully, with no progress line.
make_sfx empty
sfx t
