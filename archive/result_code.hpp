#pragma once
// Result codes: every library operation reports its outcome as one of these
// small integers, each with one fixed message. The archive reader throws
// vorn_error instead; arc_open is the one place that turns it into a code.

#include <cstdint>

namespace vorn {

inline constexpr int OK = 0;
inline constexpr int ERR_PERMISSION = 1;
inline constexpr int ERR_CORRUPT = 2;
inline constexpr int ERR_NO_SPACE = 3;
inline constexpr int ERR_BUFFER_SMALL = 4;
inline constexpr int ERR_CANT_WRITE = 5;
inline constexpr int ERR_CRC = 6;
inline constexpr int ERR_DISK_FULL = 7;
inline constexpr int ERR_INVALID_HANDLE = 8;
inline constexpr int ERR_NOT_FOUND = 9;
inline constexpr int ERR_INVALID_PARAM = 10;
inline constexpr int ERR_NO_MORE_FILES = 11;
inline constexpr int ERR_NO_MEMORY = 12;
inline constexpr int ERR_NOT_SUPPORTED = 13;
inline constexpr int ERR_UNKNOWN = 14;
inline constexpr int ERR_NOT_VORN_SFX = 15;
inline constexpr int ERR_DIR_IN_WAY = 16;
inline constexpr int ERR_BAD_STUB = 17;

inline constexpr int RESULT_CODE_COUNT = 18;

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
