# A tree that moves while vorn create reads it: tree/x is swapped, over and
# over, between a regular file and a link to a file only its owner may
# read, a named pipe, a link to /dev/zero, or nothing at all. Whatever the
# walk saw, every archive holds only what the walk approved (tree/x holding
# the file's own text, a link as a link, or no tree/x), no run waits on the
# pipe, and every archive is written, with status 0, or 1 when tree/x was
# left out.
put secret "the secret"
chmod 600 secret
put tree/kept.txt
swapper='
  use POSIX ();
  my $kind = shift;
  while (1) {
    open(my $file, ">", "x.new") or die; print $file "approved"; close $file;
    rename("x.new", "tree/x") or die;
    if ($kind eq "link") { symlink("../secret", "x.new") or die; }
    elsif ($kind eq "zeros") { symlink("/dev/zero", "x.new") or die; }
    elsif ($kind eq "pipe") { POSIX::mkfifo("x.new", 0644) or die; }
    else { select(undef, undef, undef, 0.001); unlink("tree/x"); next; }
    rename("x.new", "tree/x") or die;
  }'
for kind in link pipe zeros gone; do
  rm -f x.new tree/x
  perl -e "$swapper" "$kind" &
  swapping=$!
  faults=0
  for round in $(seq 1 200); do
    rm -rf out out.vorn
    status=0
    timeout 20 "$VORN_PROGRAM" create -q -j$((round % 2 * 3 + 1)) out.vorn tree 2>/dev/null || status=$?
    if [ "$status" -gt 1 ]; then
      echo "$kind, round $round: status $status"
      faults=$((faults + 1))
      continue
    fi
    "$VORN_PROGRAM" extract -q --allow-outside-links -C out out.vorn
    found=$(cd out && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
    approved=no
    case $found in
      "./tree ./tree/kept.txt ") approved=yes ;;
      "./tree ./tree/kept.txt ./tree/x ")
        if [ -L out/tree/x ]; then
          case $(readlink out/tree/x) in ../secret | /dev/zero) approved=yes ;; esac
        elif [ "$(cat out/tree/x)" = approved ]; then
          approved=yes
        fi ;;
    esac
    if [ "$approved" = no ]; then
      echo "$kind, round $round: archived $found"
      faults=$((faults + 1))
    fi
  done
  kill "$swapping"
  wait "$swapping" 2>/dev/null || true
  echo "$kind: $faults faults in 200 rounds"
done
