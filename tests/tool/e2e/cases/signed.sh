# vorn reads a signed Windows self-extractor as it reads the unsigned one: it
# lists, tests and extracts it, and a byte changed after signing fails the
# test. (Running it under Wine belongs to the self-extractor's own cases.)
windows_stub=$BUILD_DIR/lib/vorn/vornsfx.exe
[ -f "$windows_stub" ] || skip "no Windows stub in this build"
command -v osslsigncode >/dev/null || skip "no osslsigncode"
command -v openssl >/dev/null || skip "no openssl"
put tree/setup.ini "[setup]"
put tree/bin/run.bat "$(seq 1 3000)"
touch -m -d @1600000000 tree tree/bin
vorn sfx -q --windows unsigned.exe tree
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=VORN test signer" \
  -keyout key.pem -out cert.pem 2>/dev/null
osslsigncode sign -certs cert.pem -key key.pem -in unsigned.exe -out signed.exe >/dev/null
osslsigncode verify -CAfile cert.pem -in signed.exe >/dev/null 2>&1 && echo "the signature verifies"

vorn list signed.exe
vorn test signed.exe
vorn extract -C out signed.exe
diff -r tree out/tree && echo "extracted as packed"

# An unsigned one whose certificate entry was edited to end at the file's
# end, and a signed one with zeros appended, are read as they were.
cp unsigned.exe edited.exe
edit_certificate_entry edited.exe 1000
vorn test edited.exe
cp signed.exe padded.exe
head -c 16 /dev/zero >>padded.exe
vorn test padded.exe

# The stored data of setup.ini, inside the archive.
offset=$(grep -obUa '\[setup\]' signed.exe | head -n 1 | cut -d: -f1)
printf 'X' | dd of=signed.exe bs=1 seek="$offset" conv=notrunc status=none
osslsigncode verify -CAfile cert.pem -in signed.exe >/dev/null 2>&1 || echo "the signature fails"
vorn test signed.exe
