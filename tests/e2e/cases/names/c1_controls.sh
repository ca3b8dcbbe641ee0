# Names that hold C1 control characters print with each of them as '?', in
# every command; the rest of the name prints as it is.
make_sfx names_c1
sfx l
sfx lv
sfx t
sfx ew=out
show_files
