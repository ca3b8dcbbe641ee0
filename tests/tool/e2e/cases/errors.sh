# What stops vorn, with one line on standard error each: exit status 2 for
# a command line it cannot take, 1 for a failure; nothing is written then.
put tree/a.txt
vorn
vorn zip out tree
vorn create out.vorn
vorn create -m fast out.vorn tree
vorn create out.vorn tree missing
vorn create no/such/dir/out.vorn tree
vorn sfx --stub no-such-stub out.sfx tree
vorn list missing.vorn
vorn list tree/a.txt
vorn test tree
ls
