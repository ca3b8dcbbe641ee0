# The self-extractor holds an entry of its own name, first and too large to
# be decoded ahead of its turn, and extracts into its own directory: the
# entry takes the self-extractor's place, and the entries after it, more
# than decoding ahead holds at once, so that workers still take some of
# them once it is written, come from the archive that was opened all the
# same. Sixteen workers, where the threads are not set, as a large machine
# has. Windows keeps a running program's file in place, so there the entry
# cannot be written, the others follow (f) and the run fails.
[ -n "${VORN_THREADS:-}" ] || export VORN_THREADS=16
{
  echo "file archive$suffix mtime=1234567890 repeat=8500000 method=vor"
  for part in 1 2 3 4 5 6 7 8 9 10 11 12; do
    echo "file part$part.txt mtime=1234567890 repeat=$((7900000 + part)) method=vor"
  done
} | make_sfx -
cp "$SFX" "$work/original"
(cd "$work/bin" && sfx eqyf)
cd "$work/bin"
# Where it could not be replaced, it is left out of the files shown, which
# would show the stub's size.
if cmp -s "$SFX" "$work/original"; then
  echo "$(basename "$SFX"): the self-extractor as it was"
  rm "$SFX"
fi
show_files
