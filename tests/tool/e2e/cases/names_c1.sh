# vorn shows C1 control characters in names as '?', as the self-extractor does.
[ -n "$MAKE_SFX" ] || skip "needs the fixture builder"
"$MAKE_SFX" "$STUB" names.sfx <"$FIXTURES/names_c1.fixture"
vorn list names.sfx
vorn test names.sfx
vorn extract -v -C out names.sfx
