#pragma once
// The result codes' messages, and the archive reader's exception: every
// library operation reports its outcome as one of the small integers of
// codec/result_code.hpp, each with one fixed message. The archive reader
// throws vorn_error instead; arc_open is the one place that turns it into a
// code.

#include <cstdint>

#include "codec/result_code.hpp"

namespace vorn {


// Stores the message of `code` in *text_out and returns OK; a null text_out
// returns ERR_INVALID_PARAM. Codes outside the table get ERR_UNKNOWN's text.
int arc_error_text(const char** text_out, int code);

// The archive reader's exception: one result code, nothing else.
class vorn_error {
 public:
  explicit vorn_error(std::int32_t code) : code_(code) {}
  std::int32_t code() const { return code_; }

 private:
  std::int32_t code_;
};

// The one idiom for checking untrusted input in the readers.
inline void require(bool condition, int code) {
  if (!condition) throw vorn_error(code);
}

// Maps the runtime's error number after a failed open to a result code.
int open_error_code(int error_number);

}  // namespace vorn
