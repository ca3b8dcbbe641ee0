# Four hundred small files on a volume of 1 MiB, which holds 256 of them
# (each takes a page): stored and packed, on one thread and on sixteen, 20
# runs each, every run writes the same files and names the same entry as
# the one that found no room, with the same status. Wine grows a file
# sparsely where Windows reserves its room, so only the native program
# meets a full volume.
[ "$PLATFORM" = native ] || skip "the growth probe needs real room, which Wine does not reserve"
[ "$(id -u)" = 0 ] || skip "mounting a small tmpfs needs root"
mkdir small
mount -t tmpfs -o size=1m tmpfs small 2>/dev/null || skip "tmpfs cannot be mounted here"
trap 'umount --lazy small' EXIT

# What one run shows: its streams, its status and the files it left.
outcome() {
  local status=0
  rm -rf small/*
  VORN_THREADS=$1 "${emulator[@]}" "$SFX" eyw=small >"$work/run.stdout" 2>"$work/run.stderr" ||
    status=$?
  cat "$work/run.stdout" "$work/run.stderr"
  echo "status $status"
  (cd small && find . -type f | LC_ALL=C sort | xargs -r cksum)
}

for method in stored vor; do
  for number in $(seq -w 1 400); do
    echo "file f$number.txt mtime=1234567890 repeat=1000 method=$method"
  done | make_sfx -
  outcome 1 >"$work/first"
  for threads in 1 16; do
    for run in $(seq 1 20); do
      outcome "$threads" >"$work/this"
      cmp -s "$work/first" "$work/this" ||
        { echo "$method, $threads threads, run $run:"; diff "$work/first" "$work/this" | head -n 20; }
    done
  done
  echo "$method: $(grep -c ' ./f' "$work/first") files written"
  rm -rf small/*
  sfx eqyw=small
done
