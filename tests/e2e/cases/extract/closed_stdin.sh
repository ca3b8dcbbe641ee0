# With standard input closed, the question reads nothing and the file is
# kept: the self-extractor's own file, opened where standard input should
# be, would answer it with the bytes of the archive.
make_sfx closed_stdin
mkdir out
echo old >out/b.txt
run_program "$SFX" ew=out <&-
show_files out
