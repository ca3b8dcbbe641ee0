# Equal totals show the rate 100.0.
make_sfx stored_only
sfx l
sfx lv
