#include "tool/scratch_file.hpp"

#include <cerrno>
#include <filesystem>

#include "platform/native_path.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"

namespace vorn {

std::string scratch_file::directory_name() {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  // Where the variables name no directory, the usual place.
  return error ? std::string("/tmp") : native_string(directory);
}

bool scratch_file::open() {
  if (!directory_.open(from_native(directory_name()))) return false;
  return output_.open_scratch(directory_);
}

std::string scratch_file::path() const {
  return path_join(directory_.path(), output_.written_name());
}

}  // namespace vorn
