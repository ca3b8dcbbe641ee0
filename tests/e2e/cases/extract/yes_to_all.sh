# y: existing files are overwritten without a question.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
sfx eyw=out
show_files
