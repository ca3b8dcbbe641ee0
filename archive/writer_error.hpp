#pragma once
// The one exception of the write side: what could not be written, and why.
// The archive writer refuses an entry rather than store something that would
// not read back as given; the caller prints what() or, knowing the fault,
// skips the entry with a warning of its own.
//
// A failure of the system (a file that cannot be created, read or written)
// carries what was being done and the system's error number, so that a
// caller can word it as its own program does.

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
      : std::runtime_error(subject + ": " + reason), fault_(fault), subject_(subject),
        reason_(reason) {}

  // What the system refused: `action` ("create", "read", "write", "replace")
  // on `subject`, with its error number, or, where the refusal is ours (a
  // destination that is no regular file), error number 0 and our `reason`.
  writer_error(writer_fault fault, const char* action, const std::string& subject,
               int error_number, const std::string& reason = "")
      : std::runtime_error("cannot " + std::string(action) + " " + subject + ": " +
                           (reason.empty() ? "error " + std::to_string(error_number) : reason)),
        fault_(fault), subject_(subject), reason_(reason), action_(action),
        error_number_(error_number) {}

  writer_fault fault() const { return fault_; }
  const std::string& subject() const { return subject_; }
  // Our own words; empty when the system's error number tells why.
  const std::string& reason() const { return reason_; }
  // Empty unless a system call (or our check before it) refused an action.
  const std::string& action() const { return action_; }
  int error_number() const { return error_number_; }

 private:
  writer_fault fault_;
  std::string subject_;
  std::string reason_;
  std::string action_;
  int error_number_ = 0;
};

}  // namespace vorn
