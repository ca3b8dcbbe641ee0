# The Debian package of this build, unpacked with dpkg-deb: the files it
# installs, and its vorn making a self-extractor with the stub it ships.
command -v dpkg-deb >/dev/null || skip "no dpkg-deb (Debian's package dpkg)"
command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (Debian's package dpkg-dev)"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$PWD/package" >/dev/null
packages=(package/vorn_*.deb)
echo "packages: ${#packages[@]}"
dpkg-deb -f "${packages[0]}" Package Section
dpkg-deb -x "${packages[0]}" root
# The Windows stub is there when a Windows build came first.
(cd root && find . -type f ! -name vornsfx.exe | LC_ALL=C sort)

put tree/a.txt "from the package"
put tree/sub/b.txt
VORN_PROGRAM=$PWD/root/usr/bin/vorn
vorn sfx -q out.sfx tree
cmp root/usr/lib/vorn/vornsfx <(head -c "$(stat -c %s root/usr/lib/vorn/vornsfx)" out.sfx) &&
  echo "out.sfx begins with the packaged stub"
mkdir out && (cd out && run_sfx ../out.sfx xq)
show_tree out
