# Links already in the target tree are never written through: an entry
# below a directory link is refused, a link at an entry's own name is
# replaced by the entry, and a hard link's other name keeps its old bytes.
# Without f the first refusal ends the run; with f the rest is extracted and
# the run still fails (it once took the status of the last entry).
# Nothing outside the target changes.
make_sfx links
mkdir outside out
echo sentinel >outside/sentinel.txt
echo old >outside/hard-source
ln -s ../outside out/dir-link
ln -s ../outside/sentinel.txt out/file-link
ln outside/hard-source out/hard.txt
sfx eyw=out
sfx efyw=out
show_files outside
for path in out/*; do
  if [ -L "$path" ]; then echo "link $path -> $(readlink "$path")"; else echo "file $path $(cat "$path")"; fi
done
