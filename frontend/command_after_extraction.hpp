#pragma once
// Extraction of an archive that holds a command to run once every entry is
// extracted: an installer.

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"

namespace vorn {

// Extracts as cmd_extract does, into a new private temporary directory
// where the archive asks for one and no target directory is named; then,
// when every entry attempted was extracted and no file kept, runs the
// archive's command in the target directory, after a line that names it,
// with the arguments given after "--". The temporary directory goes
// afterwards, whatever happened. `handle` is closed before the command
// runs, and in every case before this returns. Returns the exit status: the
// command's, or 1 where it did not run or could not be started.
int extract_and_run(archive_handle* handle, command_options options);

}  // namespace vorn
