#include "platform/posix/tree_removal.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The walk keeps one level per directory it is in: its descriptor, its
// name in the one above and where the scan of the one above goes on after
// it. A directory is read with getdents64, each record's offset telling
// where its scan stands after it; every name it holds is unlinked, and a
// directory among them is emptied first, from the top of its own scan,
// then removed, and the scan of the one above goes on from that name. Each
// name is met once, so the walk ends even where something cannot go.

namespace vorn::posix {

namespace {

constexpr int DEEPEST = 64;
constexpr std::size_t LONGEST_NAME = 256;  // a name's bytes and its NUL, as Linux limits them

// The kernel's record of one name (struct linux_dirent64): inode, the offset
// after the record, the record's length, the type, then the name.
constexpr std::size_t RECORD_NEXT_AT = 8;
constexpr std::size_t RECORD_LENGTH_AT = 16;
constexpr std::size_t RECORD_NAME_AT = 19;

struct level {
  int descriptor;
  std::int64_t resume;  // where the scan of the level above goes on after this one
  char name[LONGEST_NAME];
};

int open_directory(int parent, const char* name) {
  return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Unlinks `name` below `directory` as a file or a link, giving the
// directory its owner's rights once where they are wanting. False with
// errno EISDIR for a directory.
bool unlink_below(int directory, const char* name) {
  if (::unlinkat(directory, name, 0) == 0) return true;
  if (errno != EACCES && errno != EPERM) return false;
  if (::fchmod(directory, S_IRWXU) != 0) return false;
  return ::unlinkat(directory, name, 0) == 0;
}

}  // namespace

bool remove_tree(int parent, const char* name) {
  if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
  if (std::strlen(name) >= LONGEST_NAME) return false;
  level levels[DEEPEST + 1];
  levels[0].descriptor = open_directory(parent, name);
  if (levels[0].descriptor == -1) {
    return (errno == ENOTDIR || errno == ELOOP) && ::unlinkat(parent, name, 0) == 0;
  }
  std::strcpy(levels[0].name, name);
  ::fchmod(levels[0].descriptor, S_IRWXU);
  bool whole = true;
  int depth = 0;
  while (depth >= 0) {
    level& here = levels[depth];
    alignas(8) char records[4096];
    const long read = ::syscall(SYS_getdents64, here.descriptor, records, sizeof records);
    bool entered = false;
    for (long at = 0; at < read && !entered;) {
      std::uint16_t length = 0;
      std::int64_t next = 0;
      std::memcpy(&length, records + at + RECORD_LENGTH_AT, sizeof length);
      std::memcpy(&next, records + at + RECORD_NEXT_AT, sizeof next);
      const char* found = records + at + RECORD_NAME_AT;
      at += length;
      if (is_dot_or_dot_dot(found) || unlink_below(here.descriptor, found)) continue;
      if (errno != EISDIR) {
        whole = false;
        continue;
      }
      if (::unlinkat(here.descriptor, found, AT_REMOVEDIR) == 0) continue;
      const int below = depth < DEEPEST && std::strlen(found) < LONGEST_NAME
                            ? open_directory(here.descriptor, found)
                            : -1;
      if (below == -1) {
        whole = false;
        continue;
      }
      ::fchmod(below, S_IRWXU);
      level& deeper = levels[depth + 1];
      deeper.descriptor = below;
      deeper.resume = next;
      std::strcpy(deeper.name, found);
      entered = true;
    }
    if (entered) {
      ++depth;
      continue;
    }
    if (read > 0) continue;
    if (read < 0) whole = false;
    ::close(here.descriptor);
    const int above = depth == 0 ? parent : levels[depth - 1].descriptor;
    if (::unlinkat(above, here.name, AT_REMOVEDIR) != 0) whole = false;
    if (depth > 0) ::lseek(above, levels[depth].resume, SEEK_SET);
    --depth;
  }
  return whole;
}

}  // namespace vorn::posix
