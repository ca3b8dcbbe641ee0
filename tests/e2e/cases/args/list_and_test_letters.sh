# Command and option letters in either case.
make_sfx basic
sfx L
sfx lV
sfx T
sfx tQf
