#pragma once
// A new private directory for the program's own use while it runs: made
// below the system's place for temporary files (TMPDIR, else /tmp, on
// POSIX; the user's temporary directory on Windows) under a name no one
// else has, open to its owner alone, and removed with everything in it
// when the object goes, and when the program is interrupted while it lives
// (platform/interruption). A link inside is removed itself, never followed.

#include <string>

#include "platform/directory.hpp"
#include "platform/interruption.hpp"

namespace vorn {

class temporary_directory {
 public:
  temporary_directory() = default;
  ~temporary_directory() { remove(); }
  temporary_directory(const temporary_directory&) = delete;
  temporary_directory& operator=(const temporary_directory&) = delete;

  // Makes it; false with errno in the runtime's numbers.
  bool make();
  // Its path (internal form); empty when there is none.
  const std::string& path() const { return path_; }
  // Where it is made (internal form), as the environment names it.
  static std::string parent_path();
  // Removes it with everything in it, as far as the system lets; true when
  // nothing of it is left.
  bool remove();

 private:
  std::string path_;
  directory_handle parent_;
  std::string name_;
  registered_tree registered_;
};

}  // namespace vorn
