# Running a self-extractor again over its own earlier extraction, as an
# installer or an update is run: the directories there are taken as they
# stand (the first of them once failed the run with "Can't write to
# strage."), so that with y the run succeeds and leaves the tree as the
# first run left it, and without y only the files are asked about.
make_sfx basic
sfx ew=out
show_files
sfx eyw=out
show_files
printf 'n\ny\n' | sfx ew=out
show_files
