# The overwrite question, answered from standard input, each time over the
# same two existing files in a fresh directory: y; n; a; only the first
# character of a line counts, in either case; an empty line or another
# answer asks again; at the end of input every question is answered n, after
# an answer and at once.
make_sfx two_files
run=0
for typed in 'y\ny\n' 'n\nn\n' 'a\n' 'Yes, please\nNo!\n' '\nq\ny\n\nn\n' 'y' ''; do
  run=$((run + 1))
  mkdir -p "$run/out/d"
  echo old >"$run/out/a.txt"
  echo old >"$run/out/d/b.txt"
  # shellcheck disable=SC2059  # the answers are printf formats
  (cd "$run" && printf "$typed" | sfx ew=out)
done
show_files
