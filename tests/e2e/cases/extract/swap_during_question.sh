# While the overwrite question waits, another process moves the entry's
# directory away and puts a link to a directory outside the target in its
# place. The answer y writes that entry, and the next one of the same
# directory, into the directory that was checked, wherever it has gone;
# nothing is written through the link. (Under Wine the directory is held
# against Windows programs only; the host's own rename is not stopped.)
[ "$PLATFORM" = native ] || skip "Wine does not hold directories against the host's processes"
make_sfx swap
mkdir -p out/d elsewhere
echo old >out/d/a.txt
mkfifo answer
{
  until grep -q "Overwrite file" "$collected/stdout"; do sleep 0.05; done
  mv out/d out/d-moved
  ln -s ../elsewhere out/d
  echo y
} >answer &
sfx ew=out <answer
wait
show_files elsewhere out
