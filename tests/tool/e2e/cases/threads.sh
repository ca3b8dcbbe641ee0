# -j takes one encoding thread per hardware thread unless told otherwise,
# and -j0 says the same; the bytes written never depend on the count.
for n in 1 2 3; do put "tree/part$n.txt" "$(seq "$n" 3 600000)"; done
put tree/small.txt "small"
touch -m -d @1600000000 tree
vorn create -q default.vorn tree
vorn create -q -j0 all.vorn tree
vorn create -q -j1 one.vorn tree
vorn create -q --jobs 7 seven.vorn tree
cmp default.vorn all.vorn && cmp default.vorn one.vorn && cmp default.vorn seven.vorn &&
  echo "the same bytes whatever -j"
"$VORN_PROGRAM" create --help | grep -- '--jobs'
vorn create -j 1025 bad.vorn tree
ls
