#pragma once
// What the archiver learns of a file or directory before it records it: the
// kind, so that what an archive cannot hold is left out; the size; the times
// in full 64-bit seconds since 1970 UTC, so that a time beyond the archive's
// 32-bit range is noticed instead of wrapped; whether the owner may write;
// and on POSIX the permission bits.

#include <cstdint>
#include <optional>
#include <string>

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
};

// Fills `status` for `path` (internal form); with `follow_links` a link
// reports what it points at. False when the path cannot be queried.
bool query_source_status(const std::string& path, bool follow_links, source_status& status);

}  // namespace vorn
