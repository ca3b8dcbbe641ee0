#pragma once
// The exceptions of the write side. writer_error is what could not be
// written, and why: the archive writer refuses an entry rather than store
// something that would not read back as given; the caller prints what() or,
// knowing the fault, skips the entry with a warning of its own. A failure of
// the system (a file that cannot be created, read or written) carries what
// was being done and the system's error number, so that a caller can word it
// as its own program does.
//
// source_refused is a source file that was no longer one to read when its
// entry's turn came: the writer leaves that entry out and goes on, and says
// so in what it returns.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/source_status.hpp"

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

// Why an entry's source file was left out.
enum class source_change : std::uint8_t {
  unreadable,  // it could not be opened or read: `error_number` says why
  other_kind,  // no regular file stands there now, but what `kind` says
  other_file,  // another file does
  too_large,   // it holds 4 GiB or more
};

struct source_refusal {
  source_change change = source_change::unreadable;
  source_kind kind = source_kind::regular;
  int error_number = 0;
};

class source_refused : public std::runtime_error {
 public:
  source_refused(const std::string& source_file, const source_refusal& refusal)
      : std::runtime_error(source_file + ": left out"), refusal_(refusal) {}

  const source_refusal& refusal() const { return refusal_; }

 private:
  source_refusal refusal_;
};

}  // namespace vorn
