#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "archive/archive.hpp"
#include "archive/reading/archive_dictionaries.hpp"
#include "archive/reading/archive_groups.hpp"
#include "archive/reading/catalogue.hpp"
#include "archive/reading/decode_ahead.hpp"
#include "archive/reading/header_reader.hpp"
#include "archive/reading/locate.hpp"
#include "archive/result_code.hpp"
#include "concurrency/worker_pool.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t KNOWN_FLAGS = ARC_READ_ONLY | ARC_CREATE | ARC_DENY_WRITE | ARC_MODE_256;

bool any_decoded_entry(const std::vector<entry_record>& entries, std::size_t from) {
  return std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end(),
                     [](const entry_record& entry) {
                       return entry.method == METHOD_VOR || entry.method == METHOD_ZSTD;
                     });
}

// Entries to be tested or extracted in their order start decoding on the
// workers while the rest of the catalogue is read; nothing is decoded for
// a damaged stub, on which no command runs.
struct early_decoding {
  bool keep_bytes;
  decode_ahead* workers = nullptr;

  static void entries_read(archive_handle& handle, std::size_t first, bool stub_ok, void* self) {
    auto& early = *static_cast<early_decoding*>(self);
    if (!stub_ok) return;
    if (early.workers == nullptr && any_decoded_entry(handle.entries, first)) {
      early.workers = decoding_workers(handle, early.keep_bytes);
    }
    if (early.workers != nullptr) early.workers->schedule_read_entries();
  }
};

// The workers that decode while the catalogue is read take memory that
// reading it may need: memory running short beside them has them let go and
// the catalogue read again by this thread alone.
bool read_catalogue_alone_if_short(archive_handle& handle, catalogue_use use) {
  try {
    if (use == catalogue_use::listing || decode_threads() <= 1) return read_catalogue(handle);
    early_decoding early{use == catalogue_use::extracting_in_order};
    return read_catalogue(handle, early_decoding::entries_read, &early);
  } catch (const std::bad_alloc&) {
    if (!handle.ahead) throw;
  }
  handle.ahead.reset();
  handle.fallback.step_down(fallback::alone);
  std::vector<entry_record>().swap(handle.entries);
  std::vector<entry_record>().swap(handle.dictionaries);
  std::vector<entry_record>().swap(handle.groups);
  handle.all_known = 1;
  return read_catalogue(handle);
}

// Reads the catalogue of the archive whose file the handle holds open.
int read_archive(archive_handle& handle, catalogue_use use) {
  bool stub_ok = true;
  try {
    file_status status;
    require(handle.file.stat(status) == 0, ERR_CORRUPT);
    if (status.size != 0) stub_ok = read_catalogue_alone_if_short(handle, use);
  } catch (const vorn_error& error) {
    return error.code();
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  return stub_ok ? OK : ERR_BAD_STUB;
}

}  // namespace

archive_handle::archive_handle() {
  std::memset(tag, 0, sizeof tag);
  std::memcpy(tag, ARCHIVE_TAG, sizeof ARCHIVE_TAG);
}

// Members go in reverse order: the decoding threads, the catalogue, the
// text, the file, the path.
archive_handle::~archive_handle() { tag[0] = '\0'; }

bool arc_handle_valid(const archive_handle* handle) {
  return handle != nullptr && std::strcmp(handle->tag, ARCHIVE_TAG) == 0;
}

int arc_open(archive_handle** out, const std::string& path, std::uint32_t flags,
             catalogue_use use) {
  *out = nullptr;
  if ((flags & ~KNOWN_FLAGS) != 0) return ERR_INVALID_PARAM;

  std::unique_ptr<archive_handle> handle(new (std::nothrow) archive_handle);
  if (!handle) return ERR_NO_MEMORY;
  if (flags & ARC_MODE_256) handle->mode = 256;
  int open_flags = OPEN_BINARY | OPEN_RANDOM;
  if (flags & ARC_CREATE) open_flags |= OPEN_CREATE;
  if (!(flags & ARC_READ_ONLY)) open_flags |= OPEN_READ_WRITE;
  const int share = (flags & ARC_DENY_WRITE) ? SHARE_DENY_WRITE : SHARE_DENY_READ_WRITE;

  try {
    handle->path = path;
    if (!handle->file.open(path, open_flags, share, PERMISSION_READ_WRITE)) {
      return open_error_code(errno);
    }
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  const int read = read_archive(*handle, use);
  if (read == OK || read == ERR_BAD_STUB) *out = handle.release();
  return read;
}

int arc_open_file(archive_handle** out, file_handle& file, const std::string& path,
                  catalogue_use use) {
  *out = nullptr;
  std::unique_ptr<archive_handle> handle(new (std::nothrow) archive_handle);
  if (!handle) return ERR_NO_MEMORY;
  try {
    handle->path = path;
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
  handle->file = std::move(file);
  const int read = read_archive(*handle, use);
  if (read == OK || read == ERR_BAD_STUB) {
    *out = handle.release();
    return read;
  }
  // No worker may still read the file as it goes back.
  handle->ahead.reset();
  handle->decoded_groups.reset();
  file = std::move(handle->file);
  return read;
}

bool holds_archive(file_handle& file) {
  header_reader reader(file);
  std::uint8_t legacy = 0;
  std::uint32_t trailer_offset = 0;
  std::int64_t archive_end = 0;
  try {
    locate_archive(reader, legacy, trailer_offset, archive_end);
  } catch (const vorn_error&) {
    return false;
  }
  return true;
}

int arc_close(archive_handle* handle) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  delete handle;
  return OK;
}

}  // namespace vorn
