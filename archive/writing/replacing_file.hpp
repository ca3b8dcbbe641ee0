#pragma once
// An archive file being written to a path: an output_file beside the path's
// name, in its directory held from the start, with failures thrown as
// writer_error. Destroyed without a commit, it is removed, and whatever
// stood at the path is left exactly as it was.
//
// Only a regular file is ever replaced: a directory, a device, a named pipe
// or a socket at the path is refused, and so is a symbolic link, which is
// neither written through nor replaced (the caller names the file it points
// to instead). That is checked when the file is made and again just before
// the rename. A file replaced keeps its permission bits (or attributes), and
// the new one is on the disk, data and name, when commit returns.

#include <string>

#include "archive/output_file.hpp"
#include "platform/directory.hpp"

namespace vorn {

class replacing_file {
 public:
  // Creates the temporary file; writer_error(write_failed) when it cannot,
  // or when the path names something that is not to be replaced.
  explicit replacing_file(std::string destination);

  file_handle& file() { return output_.file(); }

  // Closes the file and renames it over the destination; on failure the
  // temporary file is removed and writer_error(write_failed) thrown.
  void commit();

 private:
  // Throws when what stands at the destination is no regular file.
  void check_destination() const;

  std::string destination_;
  std::string name_;
  directory_handle directory_;
  output_file output_;  // after the directory it lies in, so it goes first
};

}  // namespace vorn
