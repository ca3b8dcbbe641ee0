#pragma once
// Writing an archive's entries below a target directory: the one way the
// programs put entries on disk.
//
// Each entry takes two steps. prepare() checks the path the entry is
// written to (archive/safe_path.hpp) before anything is touched for it,
// then opens each directory on its way below the one before it, never
// through a link, making those of the entry's own directory that are
// missing, and says what stands at the entry's name. The caller may then
// ask the user; the directory stays held meanwhile, so that whatever
// another process renames or links in the tree, the entry lands in that
// directory or nowhere. extract() writes the entry there (arc_extract's
// work: the data through its codec, the CRC-32 check, times and attributes,
// removal of what it made on any failure), and a file that stood at the
// name is replaced only once the new one is complete.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "codec/memory_transfer.hpp"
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
  // Not looked at: the entry's directory was made by this extraction, with
  // nothing in it then (see leave_made_directories_unlooked).
  unlooked,
};

// What writing a file entry made, on whatever thread.
struct decoded_write {
  int result = 0;  // what extraction gives for the entry
  // The progress reports the entry's transfer made, for a writer's caller
  // to give at the entry's turn.
  std::vector<unsigned> progress;
  bool made = false;  // a new file stands at the entry's name
  // On a writer: nothing is left of the attempt, and it is no failure of
  // the entry's, but one for the caller to extract it again at its turn. No
  // new file could be made at the name (something stood there by then,
  // another entry's file say, or no descriptor was free), the writer found
  // no memory, or the volume had no room for the data (their reservation
  // or a write failed).
  bool redo = false;
  // The reason for a redo, where it was a want of descriptors, memory or
  // room, which writing ahead takes: the entries after it are written in
  // turn.
  bool short_of_resources = false;
  // The system's error number where the failure was a refusal of its own
  // (an open, a write, the rename), else 0.
  int system_error = 0;
};

class extraction {
 public:
  // `target_directory` as the user named it (internal form; empty for the
  // current directory), links on its way followed. It is held from here on.
  extraction(archive_handle& handle, const std::string& target_directory);

  // The first step for `entry`: with `keep_paths` it goes to its directory
  // and name below the target, without to its bare name. Without
  // `may_make` it changes nothing on disk: a missing directory of the
  // entry's own is `unmade`.
  destination prepare(const entry_record& entry, bool keep_paths, bool may_make = true);
  // From here on prepare() does not look at a file entry's name in a
  // directory this extraction made, but gives `unlooked`: for a caller
  // whose writers make files only at free names, which leaves the look to
  // their exclusive open. Every name skipped so saves a lookup, which waits
  // on the writers creating files in the same directory.
  void leave_made_directories_unlooked() { look_in_made_directories_ = false; }
  // What stands at the name of the entry prepared last, where prepare()
  // left it unlooked.
  destination look() { return what_stands(name_); }
  // Lets the directory held go, so that the next entry opens its
  // directories anew: for after entries were undone, which may have
  // removed it.
  void release_directory() {
    holding_ = false;
    held_components_.clear();
    first_held_made_ = NONE_MADE;
    held_ = directory_handle();
    made_last_.clear();
    made_last_directory_ = directory_handle();
  }
  // The path below the target of the entry prepared last.
  const std::string& relative() const { return relative_; }
  // True when what prepare() found at the name is a symbolic link (on
  // Windows any reparse point), counted as what it points to.
  bool link_at_name() const { return link_at_name_; }

  // The second step: writes the entry prepared last; a result code.
  int extract(const entry_record& entry, progress_fn progress, void* user_data);
  // The system's error number behind the last failure of prepare() or
  // extract() where the system refused a call (a directory made, a file
  // opened, written or renamed); 0 where it did not, or where the failure
  // is one of the archive's or of our checks.
  int system_error() const { return system_error_; }

  // True when the entry prepared last may be written elsewhere than here:
  // its directory is held and its name is one a file can take.
  bool ready_for_writer() const;
  // The directory and the name below it of the entry prepared last.
  const directory_handle& directory() const { return held_; }
  const std::string& name() const { return name_; }
  // Writes a file entry at `name` below `directory`, as extract does, on a
  // writer thread: only as a new file at a free name, with nothing printed
  // and the reports kept. For data decoded already, and for data read
  // through a method that needs no decoder of the handle's (stored).
  static decoded_write write_decoded(const directory_handle& directory, const std::string& name,
                                     const entry_record& entry, const memory_transfer& decoded,
                                     int decode_result);
  static decoded_write write_read(archive_handle& handle, const directory_handle& directory,
                                  const std::string& name, const entry_record& entry);

  // Gives a directory entry made earlier its recorded permission bits and
  // its modification time, exactly: for after everything is written into
  // it, since the bits may take the owner's access away and writing moves
  // the time. A link on its way, or in its place, is left alone.
  void restore_directory(const entry_record& entry);

  // The target directory, held; closed when it could not be opened.
  const directory_handle& target() const { return target_; }
  // The error number of its failed open, 0 when it is held.
  int target_error() const { return target_error_; }

 private:
  friend int arc_extract(archive_handle*, const entry_record&, std::string, progress_fn, void*);

  // Holds the directory of `components` below the target, making the first
  // `made` of them where missing.
  destination hold_directories(const std::vector<std::string>& components, std::size_t made,
                               bool may_make);
  destination what_stands(const std::string& name);
  // Writes a file entry at `name` below `directory`, its data run through
  // its codec from the archive with `progress` reporting; what stands at
  // the name is replaced unless `only_as_new`.
  static decoded_write write_file(archive_handle& handle, const directory_handle& directory,
                                  const std::string& name, const entry_record& entry,
                                  bool only_as_new, progress_fn progress, void* user_data);
  int extract_file(const entry_record& entry, progress_fn progress, void* user_data);
  int extract_directory(const entry_record& entry);

  archive_handle& handle_;
  directory_handle target_;
  int target_error_ = 0;  // errno of the target's failed open
  int system_error_ = 0;
  // The directory of the entry prepared last, and its components below the
  // target; the next entry in the same place takes it as it is.
  directory_handle held_;
  std::vector<std::string> held_components_;
  bool holding_ = false;
  // The first of held_components_ that this extraction made; the components
  // of the directory the last directory entry made, and that directory,
  // held where it could be opened.
  static constexpr std::size_t NONE_MADE = static_cast<std::size_t>(-1);
  std::size_t first_held_made_ = NONE_MADE;
  std::vector<std::string> made_last_;
  directory_handle made_last_directory_;
  bool look_in_made_directories_ = true;
  std::string relative_;
  std::string name_;  // the entry's last component, below held_
  bool link_at_name_ = false;
  int deferred_ = 0;  // a result code for extract(), where no directory could be held
};

}  // namespace vorn
