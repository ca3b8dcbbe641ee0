# Target directories and entry directories with "." and ".." components,
# repeated and trailing separators: each level is made once its parent is
# there, and the entries land where the system takes the paths to lead.
make_sfx dot_directories
s=/
[ "$PLATFORM" = wine ] && s='\'
sfx "eqw=o3${s}.${s}sub"
sfx "eqw=new${s}..${s}out2"
sfx "eqw=twice${s}${s}sep${s}"
show_files
