# A file where an entry needs a directory, and a directory where an entry
# needs a file: each entry fails with its code and nothing else changes;
# with f the good file is extracted after them, and the run still fails (it
# once took the status of that last, good entry).
make_sfx in_the_way
mkdir -p out/occupied
echo blocker >out/blocker
echo kept >out/occupied/kept
sfx eyw=out
sfx efyw=out
show_files
