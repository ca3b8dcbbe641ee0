# The free-space probe passes over the names chkspc0 and chkspc1 and leaves
# them alone; its own file is gone afterwards.
make_sfx basic
mkdir out
echo zero >out/chkspc0
echo one >out/chkspc1
sfx eqw=out
show_files
