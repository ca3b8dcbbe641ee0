# -C DIR takes the PATHs from DIR, where . stands for what DIR holds, and
# --prefix P/ records every name below P: the installer of a directory's
# contents that makeself and tar -C DIR . make. Both vorn extract and the
# self-extractor give back the same tree.
[ -x "$STUB" ] || skip "no stub in this build"
put build/install.sh "#!/bin/sh"
chmod 755 build/install.sh
put build/lib/libx.so "library"
put build/share/doc/README "read me"
put build/share/tmp.o "object"
put elsewhere/LICENSE "licence"
touch -m -d @1600000000 build/lib build/share build/share/doc

vorn sfx -q --stub "$STUB" -C build --prefix app-1.0/ --exclude '*.o' app.sfx . ../elsewhere/LICENSE
vorn list app.sfx
mkdir by-stub && (cd by-stub && run_sfx ../app.sfx xq)
vorn extract -q -C by-vorn app.sfx
show_tree by-stub
diff <(cd by-stub && show_tree .) <(cd by-vorn && show_tree .) && echo "vorn extract gives the same tree"

# Without a prefix the contents go at the top; a prefix needs no slash.
vorn create -q -C build top.vorn .
vorn list -q top.vorn
vorn create -q --prefix pkg -C build/share one.vorn doc
vorn list -q one.vorn
# In the current directory too, . is what it holds.
(cd build/lib && vorn create -q ../../here.vorn .)
vorn list -q here.vorn

# What cannot be used stops vorn before it writes anything.
vorn create -C missing never.vorn .
vorn create -C build/install.sh never.vorn .
vorn create --prefix ../up/ never.vorn build
vorn create --prefix /abs never.vorn build
vorn create --prefix 'a:b/' never.vorn build
vorn create -C build build/never.vorn .
ls
