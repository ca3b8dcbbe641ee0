# What stops vorn before it does anything, with one line on standard error
# each, naming the path, what was being done and why: exit status 2, and
# nothing is written then.
put tree/a.txt
: >empty.vorn
vorn create -q good.vorn tree
vorn
vorn zip out tree
vorn create out.vorn
vorn create -m fast out.vorn tree
vorn create "" tree
vorn create out.vorn tree missing
vorn create no/such/dir/out.vorn tree
vorn sfx --stub no-such-stub out.sfx tree
vorn sfx --stub tree/a.txt out.sfx tree
vorn sfx --stub tree out.sfx tree
vorn list missing.vorn
vorn list tree/a.txt
vorn list empty.vorn
vorn test tree
vorn extract -C tree/a.txt good.vorn
vorn extract -C tree/a.txt/below good.vorn
ls
