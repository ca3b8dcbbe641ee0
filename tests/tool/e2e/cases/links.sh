# Symbolic links travel as links: a package tree with its .bin/ links and a
# library tree with its .so links make a self-extractor with status 0, and
# both the self-extractor and vorn extract give back the very tree, links
# included. vorn list shows each link's target. A link whose target is
# absolute, or climbs out of the directory extracted into, is refused and
# makes nothing; vorn extract --allow-outside-links makes it, and the entry
# after it, at a path through it, is still refused.
[ -x "$STUB" ] || skip "no stub in this build"
put app/node_modules/acorn/bin/acorn "#!/usr/bin/env node"
put app/node_modules/acorn/package.json "{}"
put app/node_modules/semver/bin/semver.js "#!/usr/bin/env node"
mkdir -p app/node_modules/.bin app/lib
ln -s ../acorn/bin/acorn app/node_modules/.bin/acorn
ln -s ../semver/bin/semver.js app/node_modules/.bin/semver
put app/lib/libfoo.so.1.2.3 "ELF"
ln -s libfoo.so.1.2.3 app/lib/libfoo.so.1
ln -s libfoo.so.1 app/lib/libfoo.so
ln -s lib app/current
ln -s missing app/dangling
find app -type l -exec touch -h -m -d @1600000000 {} + -exec touch -h -a -d @1900000000 {} +
find app -type d -exec touch -m -d @1600000000 {} +

vorn sfx -q --no-ctime --stub "$STUB" app.sfx app
vorn list app.sfx
vorn list --json app.sfx
mkdir by-stub && (cd by-stub && run_sfx ../app.sfx xq)
vorn extract -q -C by-vorn app.sfx
diff -r --no-dereference app by-stub/app && echo "the self-extractor gives the same tree"
diff -r --no-dereference app by-vorn/app && echo "vorn extract gives the same tree"
show_tree by-stub/app/lib by-stub/app/node_modules/.bin

[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
"$MAKE_SFX" "$STUB" evil.sfx <<'FIXTURE'
link passwd data=/etc/passwd
link deep\up data=../../x
link back data=deep/../../x
link tmp data=/tmp
file tmp\through data=written%20through%20a%20link
file good data=good
FIXTURE
chmod +x evil.sfx
mkdir refused && (cd refused && run_sfx ../evil.sfx xq && run_sfx ../evil.sfx xqf)
show_names refused
vorn extract -q -C refused-by-vorn evil.sfx
show_names refused-by-vorn
vorn extract -q --allow-outside-links -C allowed evil.sfx
show_names allowed
find allowed -type l -printf '%p -> %l\n' | LC_ALL=C sort
