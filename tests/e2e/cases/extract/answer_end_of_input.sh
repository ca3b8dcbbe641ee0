# At the end of input every question is answered n: nothing is overwritten
# and the run ends, successfully. Once after an answer, once at once.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
printf 'y' | sfx ew=out
sfx ew=out
show_files
