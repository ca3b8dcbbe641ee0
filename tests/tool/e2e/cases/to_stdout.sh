# vorn extract -O writes the chosen files' data to standard output in
# archive order, and nothing to disk: through a pipe into cmp each file
# and the whole tree come back, on one thread as on sixteen, also with
# --strip-components and from standard input; directories and links give
# nothing. A damaged entry is named as extraction names it, with status 1,
# and what of it decoded is written, the same bytes on any number of
# threads. A terminal as standard output is refused unless --force.
for n in 1 2 3; do put "tree/part$n.txt" "$(seq "$n" 3 300000)"; done
put tree/sub/small.txt "small"
ln -s part1.txt tree/link
vorn create -q a.vorn tree
vorn create -q -m vor v.vorn tree
whole() { cat tree/part1.txt tree/part2.txt tree/part3.txt tree/sub/small.txt; }
before=$(ls)
for threads in 1 16; do
  for archive in a.vorn v.vorn; do
    VORN_THREADS=$threads "$VORN_PROGRAM" extract -O "$archive" | cmp - <(whole) &&
      echo "$archive on $threads threads: the whole tree"
  done
  VORN_THREADS=$threads "$VORN_PROGRAM" extract -q -O a.vorn tree/part2.txt | cmp - tree/part2.txt &&
    echo "one file on $threads threads"
done
"$VORN_PROGRAM" extract -q -O --strip-components 1 - <a.vorn | cmp - <(whole) && echo "stripped, from standard input"
[ "$(ls)" = "$before" ] && echo "nothing written to disk"
vorn_into out.bin extract -v -O --strip-components 2 a.vorn
cmp out.bin tree/sub/small.txt && echo "only the file with more than 2 components"
vorn_into out.bin extract -O --exclude '*.txt' a.vorn tree
[ ! -s out.bin ] && echo "a link and a directory give nothing"

script -qec "'$VORN_PROGRAM' extract -O a.vorn tree/sub/small.txt 2>terminal.err; echo \"status \$?\" >>terminal.err" /dev/null >/dev/null
cat terminal.err
script -qec "'$VORN_PROGRAM' extract -q -O --force a.vorn tree/sub/small.txt" /dev/null | tr -d '\r'
echo
vorn extract -O -C out a.vorn
vorn extract --force a.vorn

[ -x "$STUB" ] || skip "no stub in this build"
[ -n "$MAKE_SFX" ] || skip "no fixture builder in this build"
"$MAKE_SFX" "$STUB" damaged.sfx <"$FIXTURES/damaged.fixture"
"$MAKE_SFX" "$STUB" bad_crc.sfx <"$FIXTURES/bad_crc.fixture"
"$MAKE_SFX" "$STUB" damaged_zstd.sfx zstd <"$FIXTURES/damaged.fixture"
"$MAKE_SFX" "$STUB" lying.sfx <"$FIXTURES/lying_sizes.fixture"
for fixture in damaged damaged_zstd bad_crc lying; do
  for threads in 1 16; do
    VORN_THREADS=$threads vorn_into "$fixture$threads.bin" extract -O "$fixture.sfx"
  done
  cmp "${fixture}1.bin" "${fixture}16.bin" && echo "$fixture: the same bytes on 1 and 16 threads"
  wc -c <"${fixture}1.bin"
done
head -c 6 damaged1.bin | od -c | head -1
