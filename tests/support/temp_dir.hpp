#pragma once
// A fresh, empty directory for one test, removed with everything in it when
// the test ends.

#include <filesystem>
#include <string>

namespace vorn::testing {

class temp_dir {
 public:
  temp_dir();
  // The same inside `parent` (a volume of a test's own, say).
  explicit temp_dir(const std::filesystem::path& parent);
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the directory, in the internal form ('\'
  // separators) that the library's calls take.
  std::string internal(const std::string& name = "") const;

 private:
  std::filesystem::path path_;
};

// Whole-file helpers for fixtures.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vorn::testing
