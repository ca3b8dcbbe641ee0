# Every entry passes; with q nothing at all is written.
make_sfx basic
sfx t
sfx tq
