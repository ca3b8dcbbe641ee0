# Symbolic links are recorded as links, and extracted as links, unless
# --follow, which records what they lead to, but never a directory inside
# itself.
put tree/data/file.txt "the data"
ln -s data/file.txt tree/file-link
ln -s data tree/dir-link
ln -s .. tree/data/loop
ln -s nowhere tree/dangling

vorn create plain.vorn tree
vorn list -q plain.vorn
vorn extract -q -C plain-out plain.vorn
show_tree plain-out
vorn create --follow followed.vorn tree
vorn list -q followed.vorn
vorn extract -q -C out followed.vorn
show_tree out
