# A target the user may not write to is refused as such: the free-space
# probe, which cannot make its file there, once called it "No space on the
# Strage.". So is a target that would have to be made there, and the
# current directory. Unprivileged, since root may write anywhere.
[ "$PLATFORM" = native ] || skip "Wine gives its programs the rights of the user running it"
make_sfx basic
shared_place
mkdir locked
chmod 555 locked
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "running as nobody needs setpriv"
  launcher=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
sfx ew=locked
sfx eqw=locked/below
(cd locked && sfx)
show_files
