# To a console (here a terminal) names print whole, whatever the code page
# lacks of them: each is found in what a listing shows there.
command -v script >/dev/null || skip "no script(1) to give the program a terminal"
make_sfx names_every_script
script -qec "$(printf '%q ' "${emulator[@]}" "$SFX" l)" /dev/null >"$work/terminal" 2>&1
echo "listing on a terminal: exit $?"
for name in café Ärger 日本 Ελληνικά Привет; do
  if grep -q "$name" "$work/terminal"; then echo "$name: shown whole"; else echo "$name: not shown"; fi
done
