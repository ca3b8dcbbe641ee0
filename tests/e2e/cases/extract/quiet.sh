# q: no banner, no archive-name line, no progress lines, no newlines.
make_sfx basic
sfx eqw=out
show_files
