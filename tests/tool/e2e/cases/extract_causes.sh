# A failed extraction names the system's own cause: here a file that
# stands where an entry's directory goes, and a descriptor limit that
# leaves none for the entry's directory.
! grep -qa AddressSanitizer "$VORN_PROGRAM" || skip "the sanitizers' runtime needs more descriptors"
put tree/d/f.txt "f"
put tree/g.txt "g"
vorn create -q --no-atime --no-ctime a.vorn tree
mkdir -p out/tree
: >out/tree/d
vorn extract -q -C out a.vorn
mkdir few
(
  limit_descriptors 5
  vorn extract -q -C few a.vorn
)
find out few | sort
