# The answer a to the overwrite question.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
printf 'a\na\n' | sfx ew=out
show_files
