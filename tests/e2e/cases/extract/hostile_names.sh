# Names that leave the target directory, name a device or hold control
# characters are refused; nothing appears outside the target. Without f the
# first refusal ends the run; with f the rest is extracted and the run still
# fails (it once took the status of the last entry); with e only the bare
# names are checked.
make_sfx hostile
sfx l
sfx ew=stopped
sfx efw=target
sfx eefw=flat
show_files
# Nor anywhere an absolute or drive path could reach.
escapes=(/evil3.txt /evil4.txt /evil10.txt)
[ "$PLATFORM" = wine ] && escapes+=("$wine_prefix/drive_c/evil6.txt" "$wine_prefix/drive_c/evil7.txt")
for path in "${escapes[@]}"; do
  [ ! -e "$path" ] || echo "escaped: $path"
done
