#pragma once
// What the archiver learns of a file or directory before it records it: the
// kind, so that what an archive cannot hold is left out; the size; the times
// in full 64-bit seconds since 1970 UTC, so that a time beyond the archive's
// 32-bit range is noticed instead of wrapped; whether the owner may write;
// on POSIX the permission bits; and which file it is, so that the file read
// later is known to be the one looked at.
//
// A tree is walked through held directories: each is opened once, relative
// to the one above it, and what it holds is listed and looked at through
// it, so that a directory renamed or replaced by a link meanwhile cannot
// send the walk elsewhere. A file is opened to be read without following a
// link and without waiting, and is then looked at through the open file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.hpp"

namespace vorn {

enum class source_kind : std::uint8_t {
  regular,
  directory,
  symbolic_link,  // on Windows every reparse point, junctions included
  device,         // character or block device
  fifo,
  socket,
  other,
};

// Which file a status is of, wherever it was reached from: the device and
// inode on POSIX, the volume's serial number and the file index on Windows.
struct source_identity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const source_identity&, const source_identity&) = default;
};

struct source_status {
  source_kind kind = source_kind::other;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  std::int64_t atime = 0;
  // Creation, as Windows keeps it; on POSIX the birth time where the file
  // system records one.
  std::optional<std::int64_t> creation;
  bool owner_writable = true;
  // Read, write and execute for owner, group and others (0777 at most); none
  // on Windows.
  std::optional<std::uint16_t> permissions;
  source_identity identity;
};

// Fills `status` for `path` (internal form); with `follow_links` a link
// reports what it points at. False when the path cannot be queried.
bool query_source_status(const std::string& path, bool follow_links, source_status& status);

// Opens the file at `path` (internal form) for reading its data, others
// free to read it but not to write it: a link at the last component is
// followed only with `follow_links`, and nothing waits (a named pipe
// without a writer, a device). True when `status` tells what stands there:
// the file opened, whatever its kind, or a link not followed, which is not
// opened. False with errno in the runtime's numbers when nothing could be.
bool open_source_file(const std::string& path, bool follow_links, file_handle& file,
                      source_status& status);

// The target of the symbolic link at `path` (internal form) as an archive
// records it: UTF-8, with '/' between components. False with errno in the
// runtime's numbers when it cannot be read, or the link is none the system
// makes as such (on Windows a junction or another kind of reparse point).
bool read_source_link(const std::string& path, std::string& target);

// A directory of a tree being walked, held open while what it holds is
// listed and looked at. Moving leaves the other closed.
class source_directory {
 public:
  source_directory() = default;
  ~source_directory() { close(); }
  source_directory(const source_directory&) = delete;
  source_directory& operator=(const source_directory&) = delete;
  source_directory(source_directory&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)) {}
  source_directory& operator=(source_directory&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, -1);
      path_ = std::move(other.path_);
    }
    return *this;
  }

  // Opens the directory at `path` (internal form), links on the way
  // followed, or the one named `name` directly below `parent`; a link at
  // the last component is entered only with `follow_links`. `status` is
  // then that of the directory held. False with errno when it cannot be
  // opened or is no directory (a link not followed included).
  bool open(const std::string& path, bool follow_links, source_status& status);
  bool open(const source_directory& parent, const std::string& name, bool follow_links,
            source_status& status);
  void close();

  // The native names of what it holds, "." and ".." left out, in the order
  // the system gives; false with errno when it cannot be listed.
  bool list(std::vector<std::string>& names) const;
  // As query_source_status for the native name `name` directly below it.
  bool query(const std::string& name, bool follow_links, source_status& status) const;
  // As read_source_link for the native name `name` directly below it.
  bool read_link(const std::string& name, std::string& target) const;

 private:
  std::intptr_t handle_ = -1;  // the descriptor on POSIX; the HANDLE on Windows
  std::string path_;           // internal form; Windows reaches names below by it
};

}  // namespace vorn
