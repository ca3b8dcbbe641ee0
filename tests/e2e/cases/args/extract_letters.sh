# E, x, ex and Xx all extract.
make_sfx basic
for letters in E x ex Xx; do
  mkdir "$letters"
  (cd "$letters" && sfx "$letters")
done
show_files
