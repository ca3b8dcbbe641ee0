# An empty line, or any other answer, asks again.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
printf '\nq\ny\n\nn\n' | sfx ew=out
show_files
