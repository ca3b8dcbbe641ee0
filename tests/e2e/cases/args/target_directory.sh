# w makes the text after "=" the target; without w it is ignored, and an
# empty one is the current directory.
make_sfx basic
mkdir with_w without_w empty_dir
(cd with_w && sfx eqw=out)
(cd without_w && sfx eq=out)
(cd empty_dir && sfx eqw=)
show_files
