# Only the first character of a line counts, in either case.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
printf 'Yes, please\nNo!\n' | sfx ew=out
show_files
