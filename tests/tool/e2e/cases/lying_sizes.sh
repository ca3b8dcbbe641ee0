# Entries whose headers declare another size than their data decode to:
# vorn test and vorn extract call each of them damaged, name the size as
# the cause, leave none of them behind and end with status 1, on one thread
# as on eight; the true entry is extracted.
[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
"$MAKE_SFX" "$STUB" lying.sfx <"$FIXTURES/lying_sizes.fixture"
for threads in 1 8; do
  VORN_THREADS=$threads vorn test lying.sfx
  VORN_THREADS=$threads vorn extract -C "out$threads" lying.sfx
done
show_names out1 out8
cat out1/true.txt out8/true.txt
