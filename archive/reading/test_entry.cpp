// Testing one entry: the codec path that extraction takes (archive/
// entry_transfer), with a write adapter that only checks what arrives, or
// one that also copies it to a descriptor.

#include "archive/archive.hpp"
#include "archive/reading/entry_transfer.hpp"
#include "archive/result_code.hpp"
#include "codec/transfer.hpp"

namespace vorn {

namespace {

// Runs the entry through `write` and judges the outcome as a test does.
entry_test checked_transfer(archive_handle& handle, const entry_record& entry, write_fn write,
                            transfer_context& context) {
  const int result = transfer_entry(handle, entry, write, context);
  entry_test tested;
  tested.wrong_size = context.wrong_size;
  tested.write_error = context.write_error;
  if (context.write_error != 0) {
    tested.result = ERR_CANT_WRITE;
  } else if (result == ERR_NO_MEMORY || result == ERR_NOT_SUPPORTED) {
    tested.result = result;
  } else if (result != OK || ~context.crc != entry.crc) {
    tested.result = ERR_CRC;
  }
  return tested;
}

}  // namespace

entry_test test_entry(archive_handle& handle, const entry_record& entry, progress_fn progress,
                      void* user_data) {
  transfer_context context;
  context.progress = progress;
  context.user_data = user_data;
  context.lengths_only = true;
  return checked_transfer(handle, entry, transfer_test, context);
}

entry_test copy_entry(archive_handle& handle, const entry_record& entry, int out_fd,
                      progress_fn progress, void* user_data) {
  transfer_context context;
  context.out_fd = out_fd;
  context.progress = progress;
  context.user_data = user_data;
  return checked_transfer(handle, entry, transfer_write, context);
}

int arc_test(archive_handle* handle, const entry_record& entry, progress_fn progress,
             void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  return test_entry(*handle, entry, progress, user_data).result;
}

}  // namespace vorn
