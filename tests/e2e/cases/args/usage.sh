# More than one argument, letters another command takes, no command letter:
# banner and usage, status 1, nothing created.
make_sfx basic
sfx l v
sfx e ""
sfx lq
sfx tv
sfx ev
sfx w=out
sfx =out
sfx =
sfx ew=a=b
sfx z
show_files
