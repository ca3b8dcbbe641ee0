# Permission bits come back as packed, through the self-extractor and vorn
# extract alike, whatever the umask of the run that extracts: 077 would take
# the group's and others' bits away, 000 would give them all. vorn extract
# also gives directories back their modification times, once their contents
# are written.
[ -x "$STUB" ] || skip "no stub in this build"
put tree/install.sh "#!/bin/sh"
put tree/config "setting"
put tree/private/key "secret"
chmod 0755 tree/install.sh
chmod 0640 tree/config
chmod 0600 tree/private/key
chmod 0700 tree/private
touch -m -d @1600000000 tree tree/private

vorn sfx -q --stub "$STUB" out.sfx tree
mkdir by-stub by-vorn
(cd by-stub && umask 077 && run_sfx ../out.sfx xq)
(umask 000 && vorn extract -q -C by-vorn out.sfx)
show_tree by-stub by-vorn
for directory in by-vorn/tree by-vorn/tree/private; do
  printf '%s modified %s\n' "$directory" "$(date -u -d "@$(stat -c %Y "$directory")" +%FT%T)"
done
