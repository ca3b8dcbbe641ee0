# Standard output and standard error into one file: every line stands where
# it was written, so the newline that ends a progress line comes before the
# error line that follows it. (Carriage returns, which the Windows runtime
# puts before each newline, are left out.)
make_sfx bad_crc
"${emulator[@]}" "$SFX" tf >both 2>&1 || true
tr -d '\r' <both
