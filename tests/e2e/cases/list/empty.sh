# An empty archive: only a message on standard error, and success.
make_sfx empty
sfx l
sfx lv
