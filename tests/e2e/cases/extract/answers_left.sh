# The answers are read a line at a time and no further: what follows the
# last answer needed stays on standard input for the next reader.
make_sfx two_files
mkdir -p out/d
echo old >out/a.txt
echo old >out/d/b.txt
printf 'n\nn\nleft for the next reader\n' | {
  sfx ew=out
  cat
}
show_files
