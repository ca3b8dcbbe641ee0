#pragma once
// The one exception of the write side: what could not be written, and why.
// The archive writer refuses an entry rather than store something that would
// not read back as given; the caller prints what() or, knowing the fault,
// skips the entry with a warning of its own.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vorn {

enum class writer_fault : std::uint8_t {
  invalid_entry,          // empty name, data given both ways, data on a directory, bits beyond 0777
  unsupported_codeset,    // a code set other than 1, 2, 17 and 18
  unrepresentable_text,   // the code set cannot hold the name (or text) as given
  size_too_large,         // data of 4 GiB or more
  header_too_large,       // an entry (or the archive) header past 65,535 bytes
  stub_too_large,         // the archive would start beyond 32 bits
  read_failed,            // a source file could not be opened or read
  write_failed,           // the output could not be created, written or renamed
};

class writer_error : public std::runtime_error {
 public:
  // `subject` names what was refused: an entry's path, or a file.
  writer_error(writer_fault fault, const std::string& subject, const std::string& reason)
      : std::runtime_error(subject + ": " + reason), fault_(fault), subject_(subject) {}

  writer_fault fault() const { return fault_; }
  const std::string& subject() const { return subject_; }

 private:
  writer_fault fault_;
  std::string subject_;
};

}  // namespace vorn
