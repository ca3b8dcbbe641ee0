/*
 * Turns result codes into fixed messages by indexing a table, and runtime error numbers into
 * result codes by a switch. Both give ERR_UNKNOWN for input they do not recognise.
 */
#include "archive/result_code.hpp"

#include <iterator>

namespace vorn {
namespace {

// Sized by its messages, so that a code without one fails to compile.
constexpr const char* messages[] = {
    "Success.",
    "Permission denied.",
    "Archive corrupted !",
    "No space on the Strage.",
    "Buffer too small.",
    "Can't write to strage.",
    "CRC error detected.",
    "No space on the Strage.",
    "Invalid handle.",
    "No such file or directory.",
    "Invalid parameter.",
    "No more files.",
    "Out of memory.",
    "Not Supported.",
    "Unknown error.",
    "The self-extraction file is made from only a vor-archive.",
    "Can't replace a directory with a file.",
    "Something wrong with executable parts.",
};
// This catches a missing or surplus message but not a misplaced one: the order must follow the
// codes' values.
static_assert(std::size(messages) == RESULT_CODE_COUNT);

// The runtime's error numbers; the POSIX backend reports the same values.
constexpr int ENOENT_NUMBER = 2;
constexpr int EACCES_NUMBER = 13;
constexpr int EINVAL_NUMBER = 22;
constexpr int EMFILE_NUMBER = 24;

}  // namespace

int arc_error_text(const char** text_out, int code) {
  if (text_out == nullptr) return ERR_INVALID_PARAM;
  // The table has 18 entries, so 0 to 17 pass; -1 and 18 both become ERR_UNKNOWN before the index
  // is used.
  if (code < 0 || code >= RESULT_CODE_COUNT) code = ERR_UNKNOWN;
  *text_out = messages[static_cast<unsigned>(code)];
  return OK;
}

int open_error_code(int error_number) {
  switch (error_number) {
    case ENOENT_NUMBER: return ERR_NOT_FOUND;
    case EACCES_NUMBER: return ERR_PERMISSION;
    case EINVAL_NUMBER: return ERR_INVALID_PARAM;
    case EMFILE_NUMBER: return ERR_CANT_WRITE;
    // An error number of 0 also lands here, so a failed open is never reported as OK.
    default: return ERR_UNKNOWN;
  }
}

}  // namespace vorn
