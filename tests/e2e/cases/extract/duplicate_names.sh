# A name that an earlier entry of the archive took is a file in the way
# when the later entry's turn comes, however far ahead the earlier one was
# written: the question comes in catalogue order, and the answers decide
# whose data stay (y for the odd names, n for the even ones). On Windows
# the names that differ in case alone are asked about too.
make_sfx duplicate_names
mkdir run
(cd run && printf 'y\nn\ny\nn\ny\nn\ny\nn\ny\nn\ny\nn\ny\nn\n' | sfx eq)
show_files run/same
