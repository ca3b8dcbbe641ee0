# e: every entry lands directly in the target under its bare name.
make_sfx basic
sfx eew=out
show_files
