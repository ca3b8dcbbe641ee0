# Non-ASCII names in each code set: what the code set holds is recorded and
# comes back under the same name, from vorn extract and from the
# self-extractor; what it cannot hold is left out with a warning.
[ -x "$STUB" ] || skip "no stub in this build"
put "names/日本語.txt"
put "names/ｶﾀｶﾅ.txt"
put "names/café.txt"
put "names/emoji😀.txt"
put "names/表示/ソ.txt"
touch -m -d @1600000000 names "names/表示"

for codeset in utf8 ucs4 sjis eucjp; do
  vorn sfx -q --codeset "$codeset" --stub "$STUB" "$codeset.sfx" names
  vorn list -q "$codeset.sfx"
  vorn extract -q -C "by-vorn-$codeset" "$codeset.sfx"
  mkdir "by-stub-$codeset"
  (cd "by-stub-$codeset" && run_sfx "../$codeset.sfx" xq)
  show_tree "by-vorn-$codeset"
  diff <(cd "by-stub-$codeset" && show_tree .) <(cd "by-vorn-$codeset" && show_tree .) &&
    echo "the self-extractor gives the same tree"
done
