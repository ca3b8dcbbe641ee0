#pragma once
// Removing a directory with everything in it, in a way a signal handler may
// take: the interruption's removal of the program's temporary directory and
// the program's own are one.

namespace vorn::posix {

// Removes `name` below the directory open as `parent` with everything in
// it. A link, wherever it stands, is removed itself and never followed; a
// directory is entered by its descriptor and emptied there, given its
// owner's rights to be emptied where it lacks them. Only calls that are
// safe in a signal handler, and memory on the stack alone: directories
// more than 64 levels below `name` are left where they are. True when
// nothing of it is left.
bool remove_tree(int parent, const char* name);

}  // namespace vorn::posix
