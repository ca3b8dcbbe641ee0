# The verbose listing, with banner and archive-name line.
make_sfx listing
sfx lv
