// Extracting and testing one entry. Both run the entry's data through the
// same codec path; they differ only in the write adapter and in what the
// result means.
//
// Extraction never truncates an existing file: it decodes into a new file
// beside it, created exclusively under a unique name, and only when the
// CRC-32 matched renames that file over the destination. A failed extraction
// therefore leaves the destination exactly as it was, and removes what it
// made.

#include <cerrno>
#include <cstdint>

#include "archive/archive.hpp"
#include "archive/decode_ahead.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "codec/transfer.hpp"
#include "codec/worker_pool.hpp"
#include "platform/metadata.hpp"
#include "platform/paths.hpp"
#include "platform/print.hpp"
#include "platform/random.hpp"

namespace vorn {
namespace {

constexpr int OUTPUT_OPEN_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE;
constexpr int EEXIST_NUMBER = 17;
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

// Runs the entry's data through its codec into `write`. Returns the codec's
// result, or ERR_NOT_SUPPORTED for a method without operations.
int transfer_entry(archive_handle& handle, const entry_record& entry, write_fn write,
                   transfer_context& context) {
  context.in_fd = handle.file.descriptor();
  context.compressed_size = entry.compressed_size;
  context.consumed = 0;
  crc32_init(context.crc);
  const codec_ops* ops = find_codec_ops(entry.method);
  if (ops == nullptr) return ERR_NOT_SUPPORTED;
  if (entry.method == METHOD_VOR && decode_threads() > 1) {
    // The workers keep decoder states of their own.
    if (!handle.ahead) handle.ahead = std::make_unique<decode_ahead>(handle, decode_threads());
    if (context.progress != nullptr) context.progress(0, context.user_data);
    const int result = handle.ahead->run(entry, write, context);
    if (context.progress != nullptr && entry.compressed_size == 0) {
      context.progress(1000, context.user_data);
    }
    return result;
  }
  seek_to_data(handle, entry);
  void* state = nullptr;
  const int created = ops->create(&state);
  if (created != OK) return created;
  if (context.progress != nullptr) context.progress(0, context.user_data);
  const int result = ops->run(state, transfer_read, write, context);
  if (context.progress != nullptr && entry.compressed_size == 0) {
    context.progress(1000, context.user_data);
  }
  ops->destroy(state);
  return result;
}

// Names for files beside their destination: random, so that two runs in one
// directory rarely meet, and tried exclusively, so that they never share one.
std::string temporary_name(const std::string& destination, std::uint32_t number) {
  char name[32];
  format_into(name, sizeof name, "vorn~%08x.tmp", static_cast<unsigned>(number));
  return path_join(path_dirname(destination), name);
}

// Opens the file that the entry is decoded into: the destination itself
// when nothing stands there (made exclusively, so that nothing that appears
// meanwhile, a link included, is opened), otherwise a new file beside it
// under a unique name, renamed over the destination only once the data
// proved good. Returns the path opened, or an empty string with *error set.
std::string open_output(const std::string& destination, file_handle& file, int* error) {
  if (file.open(destination, OUTPUT_OPEN_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE)) {
    return destination;
  }
  if (errno != EEXIST_NUMBER) {
    *error = open_error_code(errno);
    return {};
  }
  // Something stands there. The runtime refuses to open a directory for
  // writing as access denied; a read-only file is judged by its own
  // attribute, so that the outcome does not depend on who runs us.
  file_status status;
  if (stat_path(destination, status) == 0 &&
      ((status.mode & MODE_DIRECTORY) != 0 || (status.mode & MODE_WRITABLE) == 0)) {
    *error = ERR_PERMISSION;
    return {};
  }
  // The names tried start at a random number and step by an odd one, so
  // that they differ from each other even where the system gives no random
  // numbers.
  std::uint32_t number = system_random();
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt, number += 0x9E3779B9u) {
    std::string candidate = temporary_name(destination, number);
    if (file.open(candidate, OUTPUT_OPEN_FLAGS, SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE)) {
      return candidate;
    }
    if (errno != EEXIST_NUMBER) break;
  }
  *error = open_error_code(errno);
  return {};
}

int extract_directory(const entry_record& entry, const std::string& path) {
  if (!make_directory(path)) return ERR_CANT_WRITE;
  if (entry.ext_flags & HAS_PERMISSIONS) {
    // The owner keeps full access, so that what the directory holds can
    // still be written into it; the exact bits may follow once it is.
    const auto bits = static_cast<std::uint16_t>(entry.permissions | 0700);
    set_directory_metadata(path, &bits, nullptr);
  }
  if (entry.ext_flags & HAS_ATTRIBUTES) set_attributes(path, entry.attributes);
  return OK;
}

int extract_file(archive_handle& handle, const entry_record& entry, const std::string& path,
                 progress_fn progress, void* user_data) {
  file_handle output;
  int open_error = OK;
  const std::string written = open_output(path, output, &open_error);
  if (written.empty()) return open_error;

  const auto fail = [&](int code) {
    output.close();
    remove_file(written);
    return code;
  };
  if (!output.can_extend(entry.original_size)) return fail(ERR_DISK_FULL);

  transfer_context context;
  context.out_fd = output.descriptor();
  context.progress = progress;
  context.user_data = user_data;
  const int result = transfer_entry(handle, entry, transfer_write, context);
  if (result != OK) return fail(result);
  if (~context.crc != entry.crc) return fail(ERR_CRC);

  output.set_times(entry.mtime, (entry.ext_flags & HAS_CTIME) ? &entry.ctime : nullptr,
                   (entry.ext_flags & HAS_ATIME) ? &entry.atime : nullptr);
  // The recorded bits replace whatever the new file got; a read-only
  // attribute still takes the write bits away below.
  if (entry.ext_flags & HAS_PERMISSIONS) set_permissions(output, entry.permissions);
  output.close();
  if (written != path && !rename_file(written, path)) {
    remove_file(written);
    return ERR_CANT_WRITE;
  }
  if (entry.ext_flags & HAS_ATTRIBUTES) set_attributes(path, entry.attributes);
  return OK;
}

}  // namespace

void seek_to_data(archive_handle& handle, const entry_record& entry) {
  handle.file.seek(entry.header_pos + entry.header_size, 0);
}

int arc_extract(archive_handle* handle, const entry_record& entry, std::string path,
                progress_fn progress, void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  if (path.empty()) path = path_join(entry.dir, entry.name);
  if (entry.is_dir) return extract_directory(entry, path);
  return extract_file(*handle, entry, path, progress, user_data);
}

int arc_test(archive_handle* handle, const entry_record& entry, progress_fn progress,
             void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  transfer_context context;
  context.progress = progress;
  context.user_data = user_data;
  const int result = transfer_entry(*handle, entry, transfer_test, context);
  if (result == ERR_NO_MEMORY || result == ERR_NOT_SUPPORTED) return result;
  if (result != OK) return ERR_CRC;
  return ~context.crc == entry.crc ? OK : ERR_CRC;
}

}  // namespace vorn
