/*
 * Makes a file in the system's temporary directory, reached through an open handle on that
 * directory, and removes its name once it is open.
 */
#include "tool/scratch_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/native_path.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace vorn {

std::string scratch_file::directory_name() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  if (!error) return native_string(directory);
  // The variable that names no directory, for the message.
  const char* variable = std::getenv("TMPDIR");
  return variable != nullptr ? variable : "the directory for temporary files";
}

bool scratch_file::open() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  if (error) {
    // The standard library reports through its error code, while callers of open() look in errno.
    errno = error.value();
    return false;
  }
  if (!directory_.open(from_native(native_string(directory)))) return false;
  if (!output_.open_scratch(directory_)) return false;
  // Only after the file is open, since from then on the handle alone reaches it.
  output_.remove_name();
  return true;
}

std::string scratch_file::path() const {
  return path_join(directory_.path(), output_.written_name());
}

}  // namespace vorn
