# Names that leave the target directory, name a device or hold control
# characters are refused; nothing appears outside the target. Without f the
# first refusal ends the run; with e only the bare names are checked.
make_sfx hostile
sfx l
sfx ew=stopped
sfx efw=target
sfx eefw=flat
show_files
