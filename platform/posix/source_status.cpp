/*
 * Answers a status query with one statx call and translates the result into the platform-neutral
 * struct. The path is converted to native form first. The struct is written only after the call
 * has succeeded, so a failed query leaves it untouched.
 */
#include "platform/source_status.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/text.hpp"

namespace vorn {

namespace {

source_kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return source_kind::regular;
  if (S_ISDIR(mode)) return source_kind::directory;
  if (S_ISLNK(mode)) return source_kind::symbolic_link;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return source_kind::device;
  if (S_ISFIFO(mode)) return source_kind::fifo;
  if (S_ISSOCK(mode)) return source_kind::socket;
  return source_kind::other;
}

}  // namespace

// statx, because only it tells the birth time.
bool query_source_status(const std::string& path, bool follow_links, source_status& status) {
  struct statx native;
  const int flags = follow_links ? 0 : AT_SYMLINK_NOFOLLOW;
  if (::statx(AT_FDCWD, to_native(path).c_str(), flags, STATX_BASIC_STATS | STATX_BTIME,
              &native) != 0) {
    return false;
  }
  status.kind = kind_of(native.stx_mode);
  status.size = native.stx_size;
  status.mtime = native.stx_mtime.tv_sec;
  status.atime = native.stx_atime.tv_sec;
  status.creation.reset();
  // The kernel sets this mask bit only when the file system supplied a birth time; otherwise
  // creation stays empty, even in a reused struct.
  if ((native.stx_mask & STATX_BTIME) != 0) status.creation = native.stx_btime.tv_sec;
  status.owner_writable = (native.stx_mode & S_IWUSR) != 0;
  status.permissions = static_cast<std::uint16_t>(native.stx_mode & 0777);
  return true;
}

}  // namespace vorn
