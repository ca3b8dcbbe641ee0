# The Debian package of this build, unpacked with dpkg-deb: the files it
# installs, its documents as Debian's policy wants them, and its vorn
# making a self-extractor with the stub it ships. Where lintian is
# installed, the errors it finds in a release build's package are shown
# (none, when all is well).
command -v dpkg-deb >/dev/null || skip "no dpkg-deb (Debian's package dpkg)"
command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (Debian's package dpkg-dev)"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$PWD/package" >/dev/null
packages=(package/vorn_*.deb)
echo "packages: ${#packages[@]}"
dpkg-deb -f "${packages[0]}" Package Section
dpkg-deb -x "${packages[0]}" root
# The Windows stub is there when a Windows build came first.
(cd root && find . -type f ! -name vornsfx.exe | LC_ALL=C sort)

# Compressed as gzip -9n does: no name and no time in the header, and the
# mark of the best compression.
source_root=$(dirname "${BASH_SOURCE[0]}")/../../../..
for gzipped in usr/share/man/man1/vorn.1.gz usr/share/doc/vorn/changelog.gz; do
  header=$(od -An -tx1 -N9 "root/$gzipped" | tr -d ' ')
  [ "$header" = 1f8b08000000000002 ] && header="as gzip -9n makes it"
  echo "$gzipped: $header"
done
zcat root/usr/share/man/man1/vorn.1.gz | cmp - "$source_root/doc/vorn.1" &&
  echo "the manual page is doc/vorn.1"
zcat root/usr/share/doc/vorn/changelog.gz >changelog
[ "$(dpkg-parsechangelog -l changelog -S Version)" = "$(dpkg-deb -f "${packages[0]}" Version)" ] &&
  echo "the changelog's entry names the package's version"
# Debian's copyright format: its fields, and the licence's terms as LICENSE
# words them, each line indented and an empty one a dot.
grep -v '^ ' root/usr/share/doc/vorn/copyright
sed -n 's/^ \(\.$\)\{0,1\}//p' root/usr/share/doc/vorn/copyright |
  cmp - <(tail -n +5 "$source_root/LICENSE") && echo "the copyright file holds LICENSE's terms"
# Only a release build's package is one to ship: the stub of any other
# keeps its symbols, which lintian rightly counts an error.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
if command -v lintian >/dev/null && [[ $build_type == @(Release|MinSizeRel) ]]; then
  lintian "${packages[0]}" 2>&1 | grep '^E:' || true
fi

put tree/a.txt "from the package"
put tree/sub/b.txt
VORN_PROGRAM=$PWD/root/usr/bin/vorn
vorn sfx -q out.sfx tree
cmp root/usr/lib/vorn/vornsfx <(head -c "$(stat -c %s root/usr/lib/vorn/vornsfx)" out.sfx) &&
  echo "out.sfx begins with the packaged stub"
mkdir out && (cd out && run_sfx ../out.sfx xq)
show_tree out
