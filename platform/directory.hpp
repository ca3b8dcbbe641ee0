#pragma once
// Directories held open, and what lies directly below them reached through
// them rather than by a path from the top.
//
// A path is looked up anew by every call that takes it, so a directory on
// the way that another process renames and replaces by a link between two
// calls sends the second one wherever the link points. A held directory
// stays the one that was opened: on POSIX its descriptor is the directory
// itself, wherever it is moved, and every name below it is resolved from
// there (openat and its kin); on Windows the directory and each one above it
// up to the first held are kept open without delete sharing, so that none
// of them can be renamed or removed meanwhile, and the paths through them
// keep naming the same places. A name below a held directory is one
// component, never a path, and a link standing there is never followed:
// it is reported, or replaced, or refused.

#include <cstdint>
#include <atomic>
#include <string>
#include <vector>

#include "platform/file.hpp"

namespace vorn {

struct held_directory;  // the backend's record of one open directory

// What the handles that share one held directory count; the backend's
// record derives from it.
struct held_directory_count {
  mutable std::atomic<unsigned> handles{1};
};

enum class child_directory : std::uint8_t {
  opened,         // the directory was there, and is now held
  made,           // it was missing, was made and is now held: empty but for what goes in since
  missing,        // nothing by that name, and it was not to be made
  link,           // a symbolic link (any reparse point on Windows): never entered
  not_directory,  // a file or something else stands there
  failed,         // the system refused; errno tells why
};

// True where a link is made as a link to a file or to a directory, and the
// kind must be known when it is made (Windows); false where a link is just
// its target (POSIX).
bool links_know_their_kind();

class directory_handle {
 public:
  directory_handle() = default;
  ~directory_handle() { close(); }
  // Copies share the directory held; it is closed with the last of them.
  directory_handle(const directory_handle& other);
  directory_handle& operator=(const directory_handle& other);
  directory_handle(directory_handle&& other) noexcept;
  directory_handle& operator=(directory_handle&& other) noexcept;

  // Opens the directory at `path` (internal form; empty for the current
  // directory). Links on the way are followed: this is the place the user
  // named. On failure errno tells why, in the runtime's numbers.
  bool open(const std::string& path);
  bool is_open() const { return held_ != nullptr; }
  void close();
  // The path it was reached by, for messages and for the systems that name
  // files by path.
  const std::string& path() const { return path_; }

  // Opens the directory `name` directly below this one, making it first
  // when it is missing and `make` is set; a link there is never entered.
  child_directory open_child(const std::string& name, bool make, directory_handle& child) const;

  // What stands at `name`, a link itself rather than what it points to
  // unless `through_link`; 0, or -1 when nothing does or it cannot be
  // reached.
  int status(const std::string& name, file_status& status, bool through_link = false) const;
  // Opens the file `name`, as file_handle::open does; with OPEN_CREATE and
  // OPEN_EXCLUSIVE the name must be free, a dangling link included, and
  // never is a link at `name` followed.
  bool open_file(const std::string& name, file_handle& file, int open_flags, int share_mode,
                 int permission) const;
  // True when the existing file `name` may be opened for writing now, as an
  // extraction's open of it would; false with errno set when the system
  // refuses (another process holds it, access is denied). A link there
  // passes: it is replaced, not written through.
  bool can_write_file(const std::string& name) const;
  // Creates one level; false with errno in the runtime's numbers.
  bool make_directory(const std::string& name) const;
  // Creates one level that its owner alone may enter (mode 0700 on POSIX;
  // on Windows as make_directory, below a directory that is the user's
  // own); false with errno in the runtime's numbers.
  bool make_private_directory(const std::string& name) const;
  // Removes a file (a link itself), never a directory.
  bool remove_file(const std::string& name) const;
  // Removes `name` with everything below it: a link there, or below, is
  // removed itself and never followed, and a directory that lacks the
  // owner's rights to be emptied is given them first. True when nothing of
  // it is left (nothing stood there included).
  bool remove_tree(const std::string& name) const;
  // Removes an empty directory, never a file or a link.
  bool remove_directory(const std::string& name) const;
  // Makes the symbolic link `name` pointing at `target` (internal form, a
  // relative or absolute path taken as it stands, the system's separator
  // for '\'), a link to a directory where the system tells the two kinds
  // apart (see links_know_their_kind) and `to_directory`. False with errno
  // in the runtime's numbers; where the system refuses such links
  // altogether, EACCES.
  bool make_link(const std::string& name, const std::string& target, bool to_directory) const;
  // Sets the times of the link `name` itself, never of what it points to:
  // each that is null is left alone (POSIX keeps no creation time).
  void set_link_times(const std::string& name, std::int32_t mtime, const std::int32_t* atime,
                      const std::int32_t* ctime) const;
  // Renames `from` to `to`, replacing a file (or a link) of that name.
  bool rename_file(const std::string& from, const std::string& to) const;
  // Writes the directory's own entries through to its disk, so that a name
  // just given survives a crash; false with errno set when that fails.
  // Windows file systems log such changes themselves: there it does nothing.
  bool flush() const;
  // Gives `file` what the file `name` has beyond its data, so that a file
  // taking its place keeps it: the permission bits without set-id bits on
  // POSIX, the attributes on Windows. Nothing when `name` is no plain file.
  void copy_properties(const std::string& name, file_handle& file) const;
  // Applies the attribute word to this directory itself, as set_attributes
  // does; and its permission bits (masked to PERMISSION_BITS; nothing on
  // Windows) and its modification time, each left alone where null.
  void set_attributes(std::uint32_t attributes) const;
  void set_metadata(const std::uint16_t* permissions, const std::int32_t* mtime) const;

 private:
  friend class partial_file;  // registers files below it for removal
  friend class registered_tree;  // ... and directories
  friend int run_command_line(const std::string& command, const std::vector<std::string>& arguments,
                              const directory_handle& directory);  // runs a command in it

  // The backend's record, and its end with the last handle.
  const held_directory& held() const;
  static void release(const held_directory_count* held);

  const held_directory_count* held_ = nullptr;
  std::string path_;
};

}  // namespace vorn
