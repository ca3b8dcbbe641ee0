# Data that do not decode are reported as a CRC error.
make_sfx damaged
sfx t
sfx tf
