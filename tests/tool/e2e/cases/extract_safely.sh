# vorn extract never overwrites what is there and never writes through a
# symbolic link that stands in an entry's path.
put tree/a.txt "new a"
put tree/d/b.txt "new b"
put tree/e/c.txt "new c"
vorn create -q archive.vorn tree

vorn extract -C first archive.vorn
vorn extract -C first archive.vorn

mkdir -p second/tree elsewhere
put second/tree/a.txt "old a, kept"
ln -s ../../elsewhere second/tree/d
ln -s ../elsewhere/c.txt second/tree/e
vorn extract -C second archive.vorn
show_tree first second elsewhere
