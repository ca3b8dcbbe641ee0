# The brief listing: directories, an empty file, sizes of 2^31 and more, a
# time that cannot be shown.
make_sfx listing
sfx l
