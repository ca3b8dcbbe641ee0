#pragma once
// A new file that takes the place of its destination only once it is
// complete. It is written under a unique temporary name beside the
// destination (so the final rename stays on one volume) and renamed over the
// destination by commit(); destroyed without a commit, it is removed, and the
// destination, if any, is left exactly as it was.

#include <string>

#include "platform/file.hpp"

namespace vorn {

class replacing_file {
 public:
  // Creates the temporary file; writer_error(write_failed) when it cannot.
  explicit replacing_file(std::string destination);
  ~replacing_file();
  replacing_file(const replacing_file&) = delete;
  replacing_file& operator=(const replacing_file&) = delete;

  file_handle& file() { return file_; }
  const std::string& destination() const { return destination_; }
  const std::string& temporary_path() const { return temporary_path_; }

  // Closes the file and renames it over the destination; on failure the
  // temporary file is removed and writer_error(write_failed) thrown.
  void commit();

 private:
  std::string destination_;
  std::string temporary_path_;
  file_handle file_;
  bool committed_ = false;
};

}  // namespace vorn
