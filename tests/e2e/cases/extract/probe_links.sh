# The free-space probe never goes through a link: a link at a probe name is
# passed over whether its target exists or not, and neither the link nor
# its target is touched; the probe's own file is gone afterwards.
make_sfx basic
mkdir outside out
echo victim >outside/victim
ln -s ../outside/victim out/chkspc0
ln -s ../outside/created-by-probe out/chkspc1
sfx eqw=out
show_files outside
readlink out/chkspc0 out/chkspc1
ls out
