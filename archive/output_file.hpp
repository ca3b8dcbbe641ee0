#pragma once
// A file written to a name in a held directory, which takes its place only
// once it is complete.
//
// Where something stands at the name, the new file is written under a
// unique temporary name beside it (so that the final rename stays on one
// volume), takes the old file's permission bits or attributes, and is
// renamed over the name by commit(): until then the old file is exactly as
// it was. A free name may be written directly instead (extraction does, as
// one more rename per file would cost); an archive being made is always
// written beside, so that it never shows half-written. Destroyed without a
// commit, the output removes whatever it made, and so does an interruption
// (platform/interruption). Every name is created exclusively: nothing that
// appears meanwhile, a link included, is opened.

#include <string>

#include "platform/directory.hpp"
#include "platform/file.hpp"
#include "platform/interruption.hpp"

namespace vorn {

enum class placement : bool {
  at_free_name,  // the name itself, which must be free (else EEXIST)
  beside,        // a temporary name beside it, renamed over it at commit
};

class output_file {
 public:
  output_file() = default;
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Opens the file to write for `name` below `directory`, which must stay
  // held until the output is committed or discarded. False with errno set
  // when no file could be made.
  bool open(const directory_handle& directory, std::string name, placement where);

  file_handle& file() { return file_; }
  // True when the file is written under a temporary name.
  bool beside() const { return written_name_ != name_; }

  // Closes the file and, when it was written beside, renames it over the
  // name; false with errno set when that fails (the temporary is removed).
  bool commit();
  // Closes the file and removes it, as destruction without a commit does.
  void discard();

 private:
  bool open_as(std::string name);
  bool open_beside();

  const directory_handle* directory_ = nullptr;
  std::string name_;
  std::string written_name_;
  file_handle file_;
  partial_file partial_;
};

}  // namespace vorn
