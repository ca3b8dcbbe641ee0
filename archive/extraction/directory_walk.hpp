#pragma once
// The way from a target directory down to the place of one entry.
//
// prepare() checks the path an entry is written to (archive/safe_path.hpp)
// before anything is touched for it, then opens each directory on its way
// below the one before it, never through a link, making those of the
// entry's own directory that are missing, and says what stands at the
// entry's name. The directory reached stays held until the next entry, so
// that whatever another process renames or links in the tree meanwhile, the
// entry lands in that directory or nowhere. The next entry in the same
// directory, or below it, goes on from there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "platform/directory.hpp"

namespace vorn {

// What prepare() found.
enum class destination : std::uint8_t {
  refused,           // the path would leave the target or pass through a link
  directory_failed,  // one of the entry's directories could not be made or opened
  free,              // nothing stands at the entry's name
  file,              // a file stands there (or a link, or anything but a directory)
  directory,         // a directory stands there
  unmade,            // one of the entry's directories is missing, and was not to be made
  // Not looked at: the entry's directory was made by this walk, with
  // nothing in it then (see leave_made_directories_unlooked).
  unlooked,
};

// The path below the target that `entry` is written to: with `keep_paths`
// its directory and name less their first `strip` components (those "."
// and empty not counted), without them its bare name.
std::string entry_relative_path(const entry_record& entry, bool keep_paths, std::size_t strip = 0);

// True when the entry's directory and name hold `strip` components or
// fewer: nothing is left of its path, and it is passed over.
bool stripped_away(const entry_record& entry, std::size_t strip);

// True when `relative` (a path below the target) names something directly
// in the target, with no directory of its own on the way.
bool lies_in_target(const std::string& relative);

// True for the name that stands for the directory itself ("" or "."): no
// file can be made there.
bool names_directory_itself(const std::string& name);

class directory_walk {
 public:
  // `target_directory` as the user named it (internal form; empty for the
  // current directory), links on its way followed. It is held from here on.
  explicit directory_walk(const std::string& target_directory);

  // From here on the first `count` components of every entry's path are
  // left out (with `keep_paths`): the entry's own directories made are those
  // left after them. An entry stripped_away() is for the caller to pass over.
  void strip_components(std::size_t count) { strip_ = count; }

  // Goes to `entry`'s place: with `keep_paths` its directory and name below
  // the target, without its bare name. Without `may_make` nothing changes
  // on disk: a missing directory of the entry's own gives `unmade`.
  destination prepare(const entry_record& entry, bool keep_paths, bool may_make = true);
  // Goes to `path` itself instead: the target is its directory, as named,
  // and its last component the name.
  void prepare_destination(const std::string& path);
  // From here on prepare() gives `unlooked` for a file entry's name in a
  // directory this walk made: for callers whose exclusive opens look for
  // them, as each lookup waits on the files being made there.
  void leave_made_directories_unlooked() { look_in_made_directories_ = false; }
  // What stands at the name prepared last, looked at now.
  destination look() { return what_stands(name_); }
  // Lets the directory held go, so that the next entry opens its way anew:
  // for after files below it were removed, as a held directory cannot be
  // removed on Windows.
  void release_directory();

  // The path below the target of the entry prepared last.
  const std::string& relative() const { return relative_; }
  // True when what stands at the name is a symbolic link (on Windows any
  // reparse point), counted as what it points to.
  bool link_at_name() const { return link_at_name_; }
  // The directory held and the name below it of the entry prepared last.
  const directory_handle& directory() const { return held_; }
  const std::string& name() const { return name_; }
  // True when the entry prepared last can be made: its directory is held
  // and nothing on its way failed. Otherwise deferred_error() says why.
  bool reached() const { return holding_ && deferred_ == 0; }
  // The error number that kept the entry from its directory (EINVAL for a
  // refusal of our own), for the entry's own attempt to report.
  int deferred_error() const;
  // True when a file can be made at the name reached.
  bool names_file() const;

  // Makes the directory entry prepared last, which must have been reached;
  // one already there is the entry's as it stands. A result code.
  int make_directory(const entry_record& entry);
  // Gives a directory entry made earlier its recorded permission bits and
  // its modification time, exactly: for after everything is written into
  // it, since the bits may take the owner's access away and writing moves
  // the time. A link on its way, or in its place, is left alone.
  void restore_directory(const entry_record& entry);

  // The system's error number behind the last failure of the entry's step
  // where the system refused a call; 0 where it did not, or where the
  // failure is one of the archive's or of our checks.
  int system_error() const { return system_error_; }
  // True when that call was one in the target directory itself (or its
  // open): what the system refuses there, it refuses every entry.
  bool refused_in_target() const {
    return failed_in_target_ || (reached() && held_components_.empty());
  }

  // The target directory, held; closed when it could not be opened.
  const directory_handle& target() const { return target_; }
  // The error number of its failed open, 0 when it is held.
  int target_error() const { return target_error_; }

 protected:
  void set_system_error(int error_number) { system_error_ = error_number; }

 private:
  static constexpr std::size_t NONE_MADE = static_cast<std::size_t>(-1);

  // Holds the directory of `components` below the target, making the first
  // `made` of them where missing.
  destination hold_directories(const std::vector<std::string>& components, std::size_t made,
                               bool may_make);
  destination what_stands(const std::string& name);

  directory_handle target_;
  int target_error_ = 0;
  int system_error_ = 0;
  bool failed_in_target_ = false;  // the last prepare() failed at the target's own level
  // The directory of the entry prepared last, and its components below the
  // target.
  directory_handle held_;
  std::vector<std::string> held_components_;
  bool holding_ = false;
  // The first of held_components_ that this walk made; the components of
  // the directory the last directory entry made, and that directory, held
  // where it could be opened.
  std::size_t first_held_made_ = NONE_MADE;
  std::vector<std::string> made_last_;
  directory_handle made_last_directory_;
  bool look_in_made_directories_ = true;
  std::size_t strip_ = 0;
  std::string relative_;
  std::string name_;  // the entry's last component, below held_
  bool link_at_name_ = false;
  int deferred_ = 0;  // an error number for the entry's attempt, where no directory could be held
};

}  // namespace vorn
