// Testing one entry: the codec path that extraction takes (archive/
// entry_transfer), with a write adapter that only checks what arrives.

#include "archive/archive.hpp"
#include "archive/reading/entry_transfer.hpp"
#include "archive/result_code.hpp"
#include "codec/transfer.hpp"

namespace vorn {

entry_test test_entry(archive_handle& handle, const entry_record& entry, progress_fn progress,
                      void* user_data) {
  transfer_context context;
  context.progress = progress;
  context.user_data = user_data;
  context.lengths_only = true;
  const int result = transfer_entry(handle, entry, transfer_test, context);
  entry_test tested;
  tested.wrong_size = context.wrong_size;
  if (result == ERR_NO_MEMORY || result == ERR_NOT_SUPPORTED) {
    tested.result = result;
  } else if (result != OK || ~context.crc != entry.crc) {
    tested.result = ERR_CRC;
  }
  return tested;
}

int arc_test(archive_handle* handle, const entry_record& entry, progress_fn progress,
             void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  return test_entry(*handle, entry, progress, user_data).result;
}

}  // namespace vorn
