# An installed vorn finds its stub beside itself, from any directory.
[ -x "$STUB" ] || skip "no stub in this build"
cmake --install "$BUILD_DIR" --prefix "$PWD/prefix" >/dev/null
for file in bin/vorn lib/vorn/vornsfx; do
  [ -x "prefix/$file" ] && echo "installed: $file"
done
put tree/a.txt "installed"
here=$PWD
VORN_PROGRAM=$here/prefix/bin/vorn
(cd / && vorn sfx -q "$here/out.sfx" "$here/tree")
cmp prefix/lib/vorn/vornsfx <(head -c "$(stat -c %s prefix/lib/vorn/vornsfx)" out.sfx) &&
  echo "out.sfx begins with the installed stub"
mkdir out && (cd out && run_sfx ../out.sfx xq)
show_tree out
