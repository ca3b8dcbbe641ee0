# A bad entry stops the test; with f the rest is tested, and it still fails.
make_sfx bad_crc
sfx t
sfx tf
sfx tqf
