#pragma once
// An archive file being written to a path: an output_file beside the path's
// name, in its directory held from the start, with failures thrown as
// writer_error. Destroyed without a commit, it is removed, and whatever
// stood at the path is left exactly as it was.

#include <string>

#include "archive/output_file.hpp"
#include "platform/directory.hpp"

namespace vorn {

class replacing_file {
 public:
  // Creates the temporary file; writer_error(write_failed) when it cannot.
  explicit replacing_file(std::string destination);

  file_handle& file() { return output_.file(); }

  // Closes the file and renames it over the destination; on failure the
  // temporary file is removed and writer_error(write_failed) thrown.
  void commit();

 private:
  std::string destination_;
  directory_handle directory_;
  output_file output_;  // after the directory it lies in, so it goes first
};

}  // namespace vorn
