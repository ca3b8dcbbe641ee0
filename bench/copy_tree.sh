# Sourced by the scripts of bench/. copy_tree SOURCE TOP: copies SOURCE into
# the directory TOP, keeping what vorn stores and a self-extractor makes
# again: regular files, directories and (unless links_kept=no) the symbolic
# links whose target is relative and stays inside the copy of SOURCE; a
# self-extractor refuses to make any other.
copy_tree() {
  local top=$2 link
  mkdir -p "$top"
  cp -a "$1" "$top/"
  local kinds=(! -type f ! -type d)
  [ "${links_kept:-yes}" = yes ] && kinds+=(! -type l)
  find "$top" "${kinds[@]}" -delete
  find "$top" -type l -print0 | while IFS= read -r -d '' link; do
    case $(readlink "$link") in
      /*) rm "$link" ;;
      *) [[ $(realpath -m -s "$(dirname "$link")/$(readlink "$link")") == "$top"/*/* ]] || rm "$link" ;;
    esac
  done
}
