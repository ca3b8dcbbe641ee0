#pragma once
// A file of vorn's own in the system's directory for temporary files
// (TMPDIR on POSIX, TMP or TEMP on Windows), removed with the object: where
// an archive read from standard input, or one being written to standard
// output, is kept while it is used, since both need a file they can seek in.
// Its name goes as soon as it is open, where the system allows that, so
// that no way of ending vorn leaves it behind; it is then reached only
// through file().

#include <string>

#include "archive/output_file.hpp"
#include "platform/directory.hpp"

namespace vorn {

class scratch_file {
 public:
  scratch_file() = default;

  // False with errno set when no file could be made there.
  bool open();
  // May be handed on, open, to whatever reads it, as long as that keeps
  // it open until this object is gone.
  file_handle& file() { return output_.file(); }
  // The path it was made at, in internal form, for messages.
  std::string path() const;
  // The directory it is made in, native, for messages.
  static std::string directory_name();

 private:
  directory_handle directory_;
  output_file output_;  // after the directory it lies in, so it goes first
};

}  // namespace vorn
