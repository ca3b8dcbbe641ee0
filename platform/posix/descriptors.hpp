#pragma once
// What the POSIX file and directory backends share: opening a descriptor
// with the Windows runtime's flags and results, and the status record.

#include <string>

#include "platform/directory.hpp"
#include "platform/file.hpp"

namespace vorn {

// A held directory: its descriptor (platform/directory.hpp).
struct held_directory : held_directory_count {
  explicit held_directory(int opened) : descriptor(opened) {}
  ~held_directory();
  held_directory(const held_directory&) = delete;
  held_directory& operator=(const held_directory&) = delete;

  int descriptor;
};

}  // namespace vorn

namespace vorn::posix {

// Opens `native_path` relative to the directory descriptor `directory`
// (AT_FDCWD for the current one) with the runtime's open flags and
// permission; the descriptor, or -1 with errno in the runtime's numbers.
// `no_follow` refuses a link at the last component.
int open_descriptor(int directory, const std::string& native_path, int open_flags, int permission,
                    bool no_follow);

// Opens `native_path` below `directory` for reading with the system's
// `flags` (O_RDONLY and O_CLOEXEC added), leaving the file's access time
// alone where the system lets us; the descriptor, or -1 with errno as the
// system left it.
int open_for_reading(int directory, const char* native_path, int flags);

// Fills `status` from statx of `path` below `directory`; 0 or -1.
int status_of(int directory, const char* path, int flags, file_status& status);

// The error number the Windows runtime gives for the same failure.
int windows_error(int error);

}  // namespace vorn::posix
