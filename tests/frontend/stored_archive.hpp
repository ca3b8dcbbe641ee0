#pragma once
// An archive_handle filled in memory for the command tests: the entries'
// data lie stored (method 0), one after another, in a plain data file that
// the handle holds open, so the library can extract and test them.

#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "codec/crc32.hpp"
#include "platform/file.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn::testing {

class stored_archive {
 public:
  stored_archive() { handle.path = folder.internal("archive.bin"); }

  // A file entry whose data are `data`, stored; its CRC-32 is right. The
  // reference returned is valid until the next entry is added.
  entry_record& add_file(const std::string& dir, const std::string& name,
                         const std::string& data, std::int32_t mtime = 0) {
    entry_record entry;
    entry.header_pos = static_cast<std::int64_t>(bytes_.size());
    entry.method = METHOD_STORED;
    entry.original_size = static_cast<std::uint32_t>(data.size());
    entry.compressed_size = entry.original_size;
    entry.crc = crc32_of(data.data(), entry.original_size);
    entry.mtime = mtime;
    entry.name = name;
    entry.dir = dir;
    bytes_ += data;
    handle.entries.push_back(entry);
    return handle.entries.back();
  }

  // A link entry: a file entry whose data are its target, marked a link.
  entry_record& add_link(const std::string& dir, const std::string& name,
                         const std::string& target, std::int32_t mtime = 0) {
    entry_record& entry = add_file(dir, name, target, mtime);
    entry.is_link = 1;
    return entry;
  }

  entry_record& add_dir(const std::string& dir, const std::string& name,
                        std::int32_t mtime = 0) {
    entry_record entry;
    entry.header_pos = static_cast<std::int64_t>(bytes_.size());
    entry.name = name;
    entry.dir = dir;
    entry.is_dir = 1;
    entry.mtime = mtime;
    handle.entries.push_back(entry);
    return handle.entries.back();
  }

  // Writes the data file, gives it the modification time `file_mtime` and
  // opens it in the handle, as arc_open leaves it.
  void open(std::int32_t file_mtime = 0) {
    write_file(folder.path() / "archive.bin", bytes_);
    {
      file_handle writable;
      writable.open(handle.path, OPEN_BINARY | OPEN_READ_WRITE, SHARE_DENY_READ_WRITE, 0);
      writable.set_times(file_mtime, nullptr, nullptr);
    }
    handle.file.open(handle.path, OPEN_BINARY | OPEN_RANDOM, SHARE_DENY_WRITE, 0);
  }

  temp_dir folder;
  archive_handle handle;

 private:
  std::string bytes_;
};

}  // namespace vorn::testing
