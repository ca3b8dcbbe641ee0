# --strip-components N leaves out the first N components of every path, as
# tar's does: the tree comes back one level up, on one thread as on
# sixteen, and the entries with N components or fewer are passed over and
# counted so. What is left of a path is checked as any path is: one that
# then climbs out of the directory is refused, and so is a link whose
# target, read from its new place, leads outside.
for n in $(seq 1 40); do put "project-1.0/src/part$n.c" "$(seq "$n" 7 20000)"; done
put project-1.0/README "read me"
put project-1.0/doc/deep/er/note.txt "note"
find project-1.0 -type d -exec touch -m -d @1600000000 {} +
vorn create -q --no-atime --no-ctime project.vorn project-1.0
for threads in 1 16; do
  VORN_THREADS=$threads vorn extract --strip-components 1 -C "one$threads" project.vorn
  diff -r project-1.0 "one$threads" && echo "--strip-components 1 on $threads threads gives the tree back"
done
show_tree one1 >one1.tree
show_tree one16 | sed 's/one16/one1/' | cmp - one1.tree && echo "the same tree on 1 and 16 threads"
vorn extract -v --strip-components 3 -C three project.vorn 'project-1.0/doc/**'
show_names three
vorn extract --strip-components 5 -C nothing project.vorn
[ ! -e nothing ] || show_names nothing
vorn extract --strip-components=x -C nothing project.vorn

[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
"$MAKE_SFX" "$STUB" climbing.sfx <<'FIXTURE'
file top\..\..\evil.txt data=evil
file top\..\fine.txt data=fine
link top\up data=../x
link top\sub\in data=../x
FIXTURE
mkdir jail
vorn extract --strip-components 1 -C jail/in climbing.sfx
show_names jail
find jail -type l -printf '%p -> %l\n'
