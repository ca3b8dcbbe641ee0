# A signed Windows self-extractor: signing pads the file, appends a
# certificate table and changes two header fields of the stub. The signature
# verifies, and the self-extractor still lists, tests and extracts itself,
# also with zeros appended. A byte changed after signing, in the archive or
# in the stub, fails both the signature and the self-extractor.
[ "$PLATFORM" = wine ] || skip "only a Windows stub is signed"
command -v osslsigncode >/dev/null || skip "no osslsigncode"
command -v openssl >/dev/null || skip "no openssl"
make_sfx basic unsigned
# A throwaway certificate, made for this run alone.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=VORN test signer" \
  -keyout key.pem -out cert.pem 2>/dev/null

# sign INPUT: signs INPUT into bin/archive.exe, whose own time the listing shows.
sign() {
  rm -f "$SFX"
  osslsigncode sign -certs cert.pem -key key.pem -in "$1" -out "$SFX" >/dev/null
  touch -d @1700000000 "$SFX"
}
verify() {
  if osslsigncode verify -CAfile cert.pem -in "$SFX" >/dev/null 2>&1; then
    echo "$1: the signature verifies"
  else
    echo "$1: the signature fails"
  fi
}
# change_byte OFFSET: inverts the byte of bin/archive.exe at OFFSET.
change_byte() {
  local byte
  byte=$(od -An -tu1 -j "$1" -N1 "$SFX" | tr -d ' ')
  printf "\\$(printf %03o $((byte ^ 0xFF)))" | dd of="$SFX" bs=1 seek="$1" conv=notrunc status=none
}

sign "$work/bin/unsigned.exe"
[ "$(stat -c %s "$SFX")" -gt "$(stat -c %s "$work/bin/unsigned.exe")" ] && echo "signing made the file larger"
verify signed
sfx l
sfx t
mkdir out && (cd out && sfx x)
show_files out

# An unsigned one whose certificate entry was edited to end at the file's
# end, and a signed one with zeros appended, test themselves as before.
cp "$work/bin/unsigned.exe" "$SFX"
edit_certificate_entry "$SFX" 1000
touch -d @1700000000 "$SFX"
sfx t
sign "$work/bin/unsigned.exe"
head -c 16 /dev/zero >>"$SFX"
touch -d @1700000000 "$SFX"
sfx t
sign "$work/bin/unsigned.exe"

# The stored data of a.txt, inside the archive.
offset=$(grep -obUa 'alpha' "$SFX" | head -n 1 | cut -d: -f1)
change_byte "$offset"
verify "archive changed"
sfx t

sign "$work/bin/unsigned.exe"
change_byte 80  # in the DOS stub's message
verify "stub changed"
sfx t
