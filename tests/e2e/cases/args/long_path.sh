# The executable's own path may be longer than any fixed buffer.
make_sfx basic
deep=$(printf 'a%.0s' {1..120})
deep=$deep/$deep/$deep/$deep/$deep
mkdir -p "$deep"
cp -p "$SFX" "$deep/"
run_program "$PWD/$deep/$(basename "$SFX")" lv
