#include "archive/extraction.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>

#include "archive/entry_transfer.hpp"
#include "archive/output_file.hpp"
#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"
#include "codec/transfer.hpp"
#include "platform/paths.hpp"

namespace vorn {
namespace {

constexpr int ENOENT_NUMBER = 2;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A path split at its separators as the system takes it: the directories
// on its way, without "." and empty components, which name the directory
// they stand in, and the last piece as it is ("." and empty included).
struct split_path {
  std::vector<std::string> directories;
  std::string last;
};

split_path split(const std::string& path) {
  split_path parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!is_separator(path[i])) continue;
    const std::string_view piece(path.data() + start, i - start);
    if (!piece.empty() && piece != ".") parts.directories.emplace_back(piece);
    start = i + 1;
  }
  parts.last = path.substr(start);
  return parts;
}

// The name that stands for the directory itself: no file can be made there.
bool names_directory_itself(const std::string& name) { return name.empty() || name == "."; }

// The length of the components `a` and `b` begin with alike.
std::size_t common_length(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                  a.begin());
}

}  // namespace

extraction::extraction(archive_handle& handle, const std::string& target_directory)
    : handle_(handle) {
  if (!target_.open(target_directory)) target_error_ = errno;
}

destination extraction::hold_directories(const std::vector<std::string>& components,
                                         std::size_t made, bool may_make) {
  deferred_ = OK;
  if (holding_ && components == held_components_) return destination::free;
  holding_ = false;
  if (!target_.is_open()) {
    if (made > 0) {
      system_error_ = target_error_;
      return destination::directory_failed;
    }
    deferred_ = target_error_;
    return destination::free;
  }
  // An entry in a directory below the one held last, or in the one a
  // directory entry made last or below it, goes on from there. Whether this
  // extraction made a directory is known for those the entry shares with
  // the one before, and for the last one a directory entry made.
  directory_handle current = target_;
  std::size_t start = 0;
  const std::size_t shared = common_length(components, held_components_);
  if (shared == held_components_.size() && shared > 0 && shared < components.size()) {
    current = held_;
    start = shared;
  }
  // A directory made here held nothing, so every one below it was made here too.
  std::size_t first_made = first_held_made_ < shared ? first_held_made_ : NONE_MADE;
  const std::size_t into_made = common_length(components, made_last_);
  if (made_last_directory_.is_open() && into_made == made_last_.size() && into_made > start) {
    current = made_last_directory_;
    start = into_made;
    first_made = std::min(first_made, into_made - 1);
  }
  for (std::size_t i = start; i < components.size(); ++i) {
    directory_handle child;
    const bool make = i < made;
    const child_directory opened = current.open_child(components[i], make && may_make, child);
    switch (opened) {
      case child_directory::opened:
      case child_directory::made:
        current = std::move(child);
        if (first_made == NONE_MADE &&
            (opened == child_directory::made ||
             (made_last_.size() == i + 1 && common_length(components, made_last_) == i + 1))) {
          first_made = i;
        }
        continue;
      case child_directory::link:
        return destination::refused;
      case child_directory::missing:
        if (make && !may_make) return destination::unmade;
        [[fallthrough]];
      case child_directory::not_directory:
        if (make) {
          system_error_ = opened == child_directory::missing ? ENOENT : ENOTDIR;
          return destination::directory_failed;
        }
        deferred_ = ENOENT_NUMBER;
        return destination::free;
      case child_directory::failed:
        if (make) {
          system_error_ = errno;
          return destination::directory_failed;
        }
        deferred_ = errno;
        return destination::free;
    }
  }
  held_ = std::move(current);
  held_components_ = components;
  first_held_made_ = first_made;
  holding_ = true;
  return destination::free;
}

destination extraction::prepare(const entry_record& entry, bool keep_paths, bool may_make) {
  relative_ = keep_paths ? path_join(entry.dir, entry.name) : entry.name;
  deferred_ = OK;
  system_error_ = 0;
  link_at_name_ = false;
  if (!is_safe_entry_path(relative_)) {
    deferred_ = EINVAL;
    return destination::refused;
  }
  split_path parts = split(relative_);
  name_ = std::move(parts.last);
  // The entry's own directory is made; what its name adds must be there.
  std::size_t made = 0;
  if (keep_paths) {
    const split_path directory = split(entry.dir);
    made = directory.directories.size() + (names_directory_itself(directory.last) ? 0 : 1);
  }
  const destination walked = hold_directories(parts.directories, made, may_make);
  if (walked != destination::free) {
    if (deferred_ == OK) deferred_ = EINVAL;
    return walked;
  }
  if (deferred_ != OK) return destination::free;
  if (names_directory_itself(name_)) return destination::directory;
  if (!look_in_made_directories_ && !entry.is_dir && first_held_made_ != NONE_MADE) {
    return destination::unlooked;
  }
  return what_stands(name_);
}

// A link counts as what it points to: a link to a directory stands for a
// directory, one to a file or to nothing for a file that is replaced.
destination extraction::what_stands(const std::string& name) {
  file_status status;
  link_at_name_ = false;
  if (held_.status(name, status) != 0) return destination::free;
  link_at_name_ = status.link;
  if (status.link && held_.status(name, status, true) != 0) return destination::file;
  return (status.mode & MODE_DIRECTORY) != 0 ? destination::directory : destination::file;
}

int extraction::extract(const entry_record& entry, progress_fn progress, void* user_data) {
  system_error_ = 0;
  if (deferred_ != OK || !holding_) {
    // EINVAL marks a refusal of our own.
    if (deferred_ != EINVAL) system_error_ = deferred_;
    return entry.is_dir ? ERR_CANT_WRITE : open_error_code(deferred_ != OK ? deferred_ : EINVAL);
  }
  // Memory that runs out on the way ends the entry like any other failure:
  // the output removes what it made as it goes.
  try {
    return entry.is_dir ? extract_directory(entry) : extract_file(entry, progress, user_data);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
}

// The directory made is kept held: the entries that follow are mostly in it.
// One that is already there, from an earlier extraction say, is the entry's
// as it stands: it gets none of the entry's properties, which are for a
// directory made for it. A link or anything else at the name fails.
int extraction::extract_directory(const entry_record& entry) {
  if (names_directory_itself(name_)) return ERR_CANT_WRITE;
  if (!held_.make_directory(name_)) {
    system_error_ = errno;
    file_status status;
    if (held_.status(name_, status) == 0 && !status.link && (status.mode & MODE_DIRECTORY) != 0) {
      system_error_ = 0;
      return OK;
    }
    return ERR_CANT_WRITE;
  }
  made_last_ = held_components_;
  made_last_.push_back(name_);
  directory_handle& made = made_last_directory_;
  if (held_.open_child(name_, false, made) != child_directory::opened) return OK;
  if (entry.ext_flags & HAS_PERMISSIONS) {
    // The owner keeps full access, so that what the directory holds can
    // still be written into it; the exact bits may follow once it is.
    const auto bits = static_cast<std::uint16_t>(entry.permissions | 0700);
    made.set_metadata(&bits, nullptr);
  }
  if (entry.ext_flags & HAS_ATTRIBUTES) made.set_attributes(entry.attributes);
  return OK;
}

void extraction::restore_directory(const entry_record& entry) {
  const split_path parts = split(path_join(entry.dir, entry.name));
  if (!target_.is_open() || names_directory_itself(parts.last)) return;
  directory_handle current = target_;
  for (const std::string& component : parts.directories) {
    directory_handle child;
    if (current.open_child(component, false, child) != child_directory::opened) return;
    current = std::move(child);
  }
  directory_handle restored;
  if (current.open_child(parts.last, false, restored) != child_directory::opened) return;
  restored.set_metadata((entry.ext_flags & HAS_PERMISSIONS) ? &entry.permissions : nullptr,
                        &entry.mtime);
}

namespace {

// A directory stands at `name`, or a link to one.
bool directory_stands(const directory_handle& directory, const std::string& name) {
  file_status status;
  if (directory.status(name, status) != 0) return false;
  if (status.link && directory.status(name, status, true) != 0) return false;
  return (status.mode & MODE_DIRECTORY) != 0;
}

// The destination is opened first as a new name, which is all a fresh
// extraction needs. Only when something stands there is it looked at: a
// directory (a link to one included), or a file that is read-only or that
// the system would not let us open for writing, is refused as such an open
// would be; a read-only file is judged by its own attribute, so that the
// outcome does not depend on who runs us. A result code, with the system's
// error number where it refused the open.
int open_output(const directory_handle& directory, const std::string& name, bool only_as_new,
                output_file& output, int& system_error) {
  if (names_directory_itself(name)) return ERR_PERMISSION;
  if (output.open(directory, name, placement::at_free_name)) return OK;
  if (errno != EEXIST || only_as_new) {
    system_error = errno;
    return open_error_code(errno);
  }
  file_status status;
  if (directory_stands(directory, name) ||
      (directory.status(name, status) == 0 && !status.link && (status.mode & MODE_WRITABLE) == 0)) {
    return ERR_PERMISSION;
  }
  if (!directory.can_write_file(name) || !output.open(directory, name, placement::beside)) {
    system_error = errno;
    return open_error_code(errno);
  }
  return OK;
}

// How the room for an output's data is made sure of before they are written.
enum class room : bool {
  reserved,           // can_extend, before the data are decoded
  proven_by_writing,  // the data are at hand and written at once: a failed write tells
};

// What a file gets beyond its data, once they are written, and its place.
// The data are as long as the entry declares, so that a reservation of
// that size is taken up whole.
int finish_output(const entry_record& entry, output_file& output) {
  file_handle& file = output.file();
  file.set_times(entry.mtime, (entry.ext_flags & HAS_CTIME) ? &entry.ctime : nullptr,
                 (entry.ext_flags & HAS_ATIME) ? &entry.atime : nullptr);
  // The recorded bits replace what the new file got; a read-only attribute
  // still takes the write bits away after them.
  if (entry.ext_flags & HAS_PERMISSIONS) file.set_permissions(entry.permissions);
  if (entry.ext_flags & HAS_ATTRIBUTES) file.set_attributes(entry.attributes);
  return output.commit() ? OK : ERR_CANT_WRITE;
}

}  // namespace

namespace {

// A want of room met on a writer may be of the other writers' making: the
// entries written ahead hold theirs. The entry is then given back to its
// turn, and no more are written ahead, so that the volume fills at the
// entry where one thread would find it full.
void give_back_for_room(decoded_write& outcome, bool on_writer) {
  outcome.redo = on_writer;
  outcome.short_of_resources = on_writer;
}

// Opens the output and checks its room: an outcome whose result is not OK
// when either fails, or when the entry declares a size its data cannot
// decode to (ERR_CRC, before any room is sought). Data written from memory
// need only be within the size limit: the volume's room shows in their
// writes, which fail with the same result as a reservation would.
decoded_write open_with_room(const directory_handle& directory, const std::string& name,
                             const entry_record& entry, bool only_as_new, room check,
                             output_file& output) {
  decoded_write outcome;
  outcome.result = open_output(directory, name, only_as_new, output, outcome.system_error);
  if (outcome.result != OK) {
    outcome.short_of_resources = errno == EMFILE || errno == ENFILE || errno == ENOSPC;
    outcome.redo = only_as_new && (errno == EEXIST || outcome.short_of_resources);
  } else if (!declared_size_possible(entry)) {
    outcome.result = ERR_CRC;
  } else if (check == room::reserved ? !output.file().can_extend(entry.original_size)
                                     : !file_handle::size_allowed(entry.original_size)) {
    outcome.result = ERR_DISK_FULL;
    give_back_for_room(outcome, only_as_new);
  }
  return outcome;
}

decoded_write finished(const entry_record& entry, output_file& output, decoded_write outcome) {
  const bool at_its_name = !output.beside();
  outcome.result = finish_output(entry, output);
  if (outcome.result == ERR_CANT_WRITE) outcome.system_error = errno;
  outcome.made = outcome.result == OK && at_its_name;
  return outcome;
}

void record_progress(unsigned permille, void* reports) {
  static_cast<std::vector<unsigned>*>(reports)->push_back(permille);
}

}  // namespace

decoded_write extraction::write_file(archive_handle& handle, const directory_handle& directory,
                                     const std::string& name, const entry_record& entry,
                                     bool only_as_new, progress_fn progress, void* user_data) {
  output_file output;
  decoded_write outcome =
      open_with_room(directory, name, entry, only_as_new, room::reserved, output);
  if (outcome.result != OK) return outcome;
  transfer_context context;
  context.out_fd = output.file().descriptor();
  context.progress = progress;
  context.user_data = user_data;
  outcome.result = transfer_entry(handle, entry, transfer_write, context);
  if (outcome.result == ERR_DISK_FULL) {
    outcome.system_error = context.write_error;
    give_back_for_room(outcome, only_as_new);
  }
  if (outcome.result == OK && ~context.crc != entry.crc) outcome.result = ERR_CRC;
  return outcome.result == OK ? finished(entry, output, outcome) : outcome;
}

int extraction::extract_file(const entry_record& entry, progress_fn progress, void* user_data) {
  const decoded_write written =
      write_file(handle_, held_, name_, entry, false, progress, user_data);
  system_error_ = written.system_error;
  return written.result;
}

bool extraction::ready_for_writer() const {
  return holding_ && deferred_ == OK && !names_directory_itself(name_);
}

// The progress reports are those of the entry's transfer: 0 once the codec
// runs, one a write at the input consumed by then, 1000 for no data.
decoded_write extraction::write_decoded(const directory_handle& directory, const std::string& name,
                                        const entry_record& entry, const memory_transfer& decoded,
                                        int decode_result) {
  // Data that fail their checks (size and CRC-32) are not written: the file
  // would be removed. The room for them is reserved all the same, so that a
  // volume without it fails the entry first, as it would before decoding.
  const bool good = decode_result == OK && decoded.output_size == entry.original_size &&
                    ~decoded.crc == entry.crc;
  const room check = good ? room::proven_by_writing : room::reserved;
  output_file output;
  decoded_write outcome = open_with_room(directory, name, entry, true, check, output);
  if (outcome.result != OK) return outcome;
  outcome.progress.reserve(decoded.writes.size() + 2);
  outcome.progress.push_back(0);
  transfer_context context;
  context.compressed_size = entry.compressed_size;
  for (const memory_transfer::recorded_write& recorded : decoded.writes) {
    context.consumed = recorded.consumed;
    const bool written = !good || write_descriptor(output.file().descriptor(),
                                                   decoded.output.data() + recorded.offset,
                                                   recorded.length) ==
                                      static_cast<int>(recorded.length);
    outcome.progress.push_back(transfer_permille(context));
    if (!written) {
      // Whether a reservation would have failed first, before any progress,
      // the entry's turn tells.
      outcome.result = ERR_DISK_FULL;
      give_back_for_room(outcome, true);
      return outcome;
    }
  }
  if (entry.compressed_size == 0) outcome.progress.push_back(1000);
  if (decode_result != OK || !good) {
    outcome.result = decode_result != OK ? decode_result : ERR_CRC;
    return outcome;
  }
  return finished(entry, output, outcome);
}

decoded_write extraction::write_read(archive_handle& handle, const directory_handle& directory,
                                     const std::string& name, const entry_record& entry) {
  std::vector<unsigned> reports;
  decoded_write outcome =
      write_file(handle, directory, name, entry, true, record_progress, &reports);
  outcome.progress = std::move(reports);
  return outcome;
}

int arc_extract(archive_handle* handle, const entry_record& entry, std::string path,
                progress_fn progress, void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  try {
    if (path.empty()) {
      // The entry's own path below the current directory, checked as any.
      extraction step(*handle, "");
      const destination found = step.prepare(entry, true);
      if (found == destination::refused) return ERR_PERMISSION;
      if (found == destination::directory_failed) return ERR_CANT_WRITE;
      return step.extract(entry, progress, user_data);
    }
    // A destination the caller chose: its directory is taken as named, and
    // the entry written at its last component.
    extraction step(*handle, path_dirname(path));
    step.name_ = path_basename(path);
    step.relative_ = path;
    if (step.target_.is_open()) {
      step.held_ = step.target_;
      step.holding_ = true;
    } else {
      step.deferred_ = step.target_error_;
    }
    return step.extract(entry, progress, user_data);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
}

}  // namespace vorn
