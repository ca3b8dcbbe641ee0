# Link entries are made as links (on Windows a link to a directory of the
# archive as a directory link); one whose target climbs out of the target
# is refused as an unsafe path, and without f ends the run there. Where the
# system makes no links (Windows without the right to, Wine), each is
# refused with its message, and with f the rest of the tree is extracted.
make_sfx link_entries
sfx ew=first
sfx efw=second
for top in first second; do
  find "$top" -mindepth 1 | LC_ALL=C sort | while IFS= read -r path; do
    if [ -L "$path" ]; then
      echo "l $path -> $(readlink "$path")"
    elif [ -d "$path" ]; then
      echo "d $path"
    else
      echo "f $path $(cat "$path")"
    fi
  done
done
