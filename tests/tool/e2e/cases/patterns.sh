# PATTERNs choose the entries of list, test and extract by their names: *
# and ? stay within a component, ** crosses them, a directory named brings
# everything below it. --exclude (repeatable) and --exclude-from leave out
# entries on all four commands; an exclusion without a / matches at any
# depth. A PATTERN that matches no entry is named, and nothing is done
# (status 2).
put tree/a.txt "alpha"
put tree/b.o "object"
put tree/docs/guide.txt "guide"
put tree/docs/api/ref.txt "reference"
put tree/docs/api/ref.o "object"
put tree/.git/HEAD "ref: main"
put "tree/[odd].txt" "brackets"
touch -m -d @1600000000 tree tree/docs tree/docs/api tree/.git
printf '%s\n' '# not a comment: a name' '' '*.o' >excluded.txt

vorn create -q --exclude .git --exclude-from excluded.txt all.vorn tree
vorn list -q all.vorn
vorn list all.vorn 'tree/*.txt'
vorn list -q all.vorn '**/*.txt' --exclude 'tree/docs/api'
vorn list -q all.vorn 'tree/docs' 'tree/[[]*'
vorn list -q all.vorn 'tree/?.txt' 'tree/docs/*/ref.txt'
vorn test -v all.vorn 'tree/docs/' --exclude guide.txt
vorn extract -v -C out all.vorn 'tree/docs/**' 'tree/a*'
show_tree out

# What matches nothing stops the command before it does anything.
vorn list all.vorn 'tree/*.o' tree/docs 'docs'
vorn extract -C none all.vorn tree/nothing
[ -e none ] || echo "nothing was extracted"
vorn list all.vorn --exclude-from missing.txt
# An exclusion that leaves nothing is no error; every PATTERN matched.
vorn list all.vorn tree/docs --exclude docs
