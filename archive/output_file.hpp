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
//
// A commit may be durable: the file's data reach the disk before the
// rename and the directory's new entry after it, so that a crash leaves
// under the name the old file or the complete new one, never an empty or
// partial file (a journal may otherwise replay the rename before the data).
// That costs a wait for the disk, worth it for an archive but not for
// every file extracted.
//
// A scratch output is a file under a temporary name alone, for data kept
// only while they are used; it is never committed, and goes with the output.
// Its name can go at once, where the system lets a file stay open without
// one, so that nothing is left of it however the program ends.

#include <cstdint>
#include <string>

#include "platform/directory.hpp"
#include "platform/file.hpp"
#include "platform/interruption.hpp"

namespace vorn {

// The names something made beside another name takes while it is made:
// "vorn~%08x.tmp", from a random number on, so that two runs in one
// directory rarely meet; each is tried exclusively, the next after one
// that was taken, a hundred at most.
class temporary_names {
 public:
  temporary_names();
  // The next name to try; false once the attempts are used up.
  bool next(std::string& name);

 private:
  std::uint32_t number_;
  int attempts_left_;
};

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
  // Opens a scratch file below `directory`; false with errno set.
  bool open_scratch(const directory_handle& directory);

  file_handle& file() { return file_; }
  // True when the file is written under a temporary name.
  bool beside() const { return written_name_ != name_; }
  // The name the file is written under, below the directory.
  const std::string& written_name() const { return written_name_; }

  // Closes the file and, when it was written beside, renames it over the
  // name; false with errno set when that fails (the temporary is removed).
  bool commit();
  // The same, with the file's data flushed before and the directory after
  // the rename; a failure to flush the directory returns false too, with
  // the new file already in place. (Its own function, so that a program
  // that never asks for it links none of it.)
  bool commit_durably();
  // Closes the file and removes it, as destruction without a commit does.
  void discard();
  // For a scratch output: removes the file's name now, keeping the file
  // open; false when the name stays (it then goes with the output).
  bool remove_name();

 private:
  bool open_as(std::string name);
  bool open_beside(bool take_properties);

  const directory_handle* directory_ = nullptr;
  std::string name_;
  std::string written_name_;
  file_handle file_;
  partial_file partial_;
  bool name_removed_ = false;
};

}  // namespace vorn
