# vorn extract keeps what is there: directories already there are used as
# they are (and counted as such, not as extracted), a file already there
# stops the extraction with a message naming it and the two options, which
# replace such files or keep them and go on. It never writes through a
# symbolic link that stands in an entry's path, nor replaces one by a
# directory.
put tree/a.txt "new a"
put tree/d/b.txt "new b"
put tree/e/c.txt "new c"
vorn create -q archive.vorn tree

vorn extract -C first archive.vorn
vorn extract -C first archive.vorn
vorn extract --skip-existing -C first archive.vorn
put first/tree/d/b.txt "changed b"
vorn extract --overwrite -v -C first archive.vorn

mkdir -p second/tree elsewhere
put second/tree/a.txt "old a, kept"
ln -s ../../elsewhere second/tree/d
ln -s ../elsewhere/c.txt second/tree/e
vorn extract --skip-existing -C second archive.vorn
vorn extract --overwrite -C second archive.vorn
show_tree first second elsewhere
