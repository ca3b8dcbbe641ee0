# Extraction into a directory that does not exist yet, typed with the
# system's own separator.
make_sfx basic
separator=/
[ "$PLATFORM" = wine ] && separator='\'
sfx "ew=out${separator}inner"
show_files
