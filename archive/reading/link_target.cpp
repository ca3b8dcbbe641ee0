// The target of a link entry: its data, decoded on the codec path that
// extraction and testing take (archive/entry_transfer) into memory.

#include "archive/reading/link_target.hpp"

#include <cstring>
#include <new>

#include "archive/layout.hpp"
#include "archive/reading/entry_transfer.hpp"
#include "archive/result_code.hpp"
#include "codec/transfer.hpp"

namespace vorn {
namespace {

// Checks and checksums as a test does (no progress is reported), and keeps the bytes.
int append_to_target(const void* data, int length, transfer_context& context) {
  if (transfer_test(data, length, context) == 0) return 0;
  static_cast<std::string*>(context.user_data)
      ->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
  return 1;
}

}  // namespace

int read_link_target(archive_handle& handle, const entry_record& entry, std::string& target) {
  target.clear();
  if (entry.original_size > MAX_LINK_TARGET) return ERR_NOT_SUPPORTED;
  transfer_context context;
  context.user_data = &target;
  int result = OK;
  try {
    target.reserve(entry.original_size);
    result = transfer_entry(handle, entry, append_to_target, context);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  if (result == ERR_NO_MEMORY || result == ERR_NOT_SUPPORTED) return result;
  if (result != OK || ~context.crc != entry.crc) return ERR_CRC;
  // A NUL would end the name the system is given.
  return std::memchr(target.data(), '\0', target.size()) == nullptr ? OK : ERR_NOT_SUPPORTED;
}

int arc_link_target(archive_handle* handle, const entry_record& entry, std::string& target) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  return read_link_target(*handle, entry, target);
}

}  // namespace vorn
