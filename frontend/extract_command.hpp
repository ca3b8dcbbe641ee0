#pragma once

#include <string>

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"
#include "platform/directory.hpp"

namespace vorn {

// What an extraction came to: whether no entry attempted failed (or none
// was attempted), and whether a file at an entry's name was kept, the
// answer to its question n.
struct extraction_outcome {
  bool succeeded = false;
  bool file_kept = false;
};

// Writes every entry below the target directory.
extraction_outcome extract_entries(archive_handle& handle, const command_options& options);

// The same as a command: true when it succeeded.
bool cmd_extract(archive_handle& handle, const command_options& options);

// OK when a fresh temporary file "chkspc<n>" in `target_directory` could
// grow by the original size of all entries together; the file is removed.
// ERR_PERMISSION when no such file could be made because the system denied
// us the right to write there: the directory is not held and
// `target_error`, the error number of its failed make or open, says so, or
// the file's own open was refused so. ERR_DISK_FULL otherwise.
int check_free_space(const directory_handle& target_directory, int target_error,
                     const archive_handle& handle);

}  // namespace vorn
