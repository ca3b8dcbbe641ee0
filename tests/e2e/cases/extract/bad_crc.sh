# A failed entry stops the run and leaves no file, nor any of the
# directories and files after it that were made ahead of its turn; with f
# the run goes on and still fails in the end (its status was once the last
# entry's, which called a run with a failed entry a success).
make_sfx bad_crc
sfx ew=out
sfx efw=forced
make_sfx bad_crc_tree tree
run_program "$work/bin/tree$suffix" ew=tree
run_program "$work/bin/tree$suffix" efw=tree_forced
show_files
