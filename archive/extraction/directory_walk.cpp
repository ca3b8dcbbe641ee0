#include "archive/extraction/directory_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"
#include "platform/paths.hpp"

namespace vorn {
namespace {

constexpr int ENOENT_NUMBER = 2;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_component(std::string_view piece) { return !piece.empty() && piece != "."; }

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
    if (is_component(piece)) parts.directories.emplace_back(piece);
    start = i + 1;
  }
  parts.last = path.substr(start);
  return parts;
}

// The components of `path` that name a directory or a file, "." and empty
// ones left out.
std::size_t component_count(const std::string& path) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i])) continue;
    if (is_component(std::string_view(path.data() + start, i - start))) ++count;
    start = i + 1;
  }
  return count;
}

// `path` from its component after the first `count` on, as it stands.
std::string without_components(const std::string& path, std::size_t count) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_separator(path[i])) continue;
    const std::string_view piece(path.data() + start, i - start);
    if (is_component(piece) && count-- == 0) break;
    start = i + 1;
  }
  return start < path.size() ? path.substr(start) : std::string();
}

// The length of the components `a` and `b` begin with alike.
std::size_t common_length(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                  a.begin());
}

}  // namespace

std::string entry_relative_path(const entry_record& entry, bool keep_paths, std::size_t strip) {
  if (!keep_paths) return entry.name;
  const std::string path = path_join(entry.dir, entry.name);
  return strip == 0 ? path : without_components(path, strip);
}

bool stripped_away(const entry_record& entry, std::size_t strip) {
  return strip > 0 && component_count(path_join(entry.dir, entry.name)) <= strip;
}

bool lies_in_target(const std::string& relative) { return split(relative).directories.empty(); }

bool names_directory_itself(const std::string& name) { return name.empty() || name == "."; }

directory_walk::directory_walk(const std::string& target_directory) {
  if (!target_.open(target_directory)) target_error_ = errno;
}

destination directory_walk::hold_directories(const std::vector<std::string>& components,
                                             std::size_t made, bool may_make) {
  deferred_ = OK;
  if (holding_ && components == held_components_) return destination::free;
  holding_ = false;
  if (!target_.is_open()) {
    if (made > 0) {
      system_error_ = target_error_;
      failed_in_target_ = true;
      return destination::directory_failed;
    }
    deferred_ = target_error_;
    failed_in_target_ = true;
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
          failed_in_target_ = i == 0;
          return destination::directory_failed;
        }
        deferred_ = ENOENT_NUMBER;
        return destination::free;
      case child_directory::failed:
        if (make) {
          system_error_ = errno;
          failed_in_target_ = i == 0;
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

destination directory_walk::prepare(const entry_record& entry, bool keep_paths, bool may_make) {
  relative_ = entry_relative_path(entry, keep_paths, strip_);
  deferred_ = OK;
  system_error_ = 0;
  failed_in_target_ = false;
  link_at_name_ = false;
  if (!is_safe_entry_path(relative_)) {
    deferred_ = EINVAL;
    return destination::refused;
  }
  split_path parts = split(relative_);
  name_ = std::move(parts.last);
  // The entry's own directory is made, less what is stripped; what its name
  // adds must be there.
  std::size_t made = 0;
  if (keep_paths) {
    const std::size_t own = component_count(entry.dir);
    made = own > strip_ ? own - strip_ : 0;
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

void directory_walk::prepare_destination(const std::string& path) {
  name_ = path_basename(path);
  relative_ = path;
  if (target_.is_open()) {
    held_ = target_;
    holding_ = true;
  } else {
    deferred_ = target_error_;
  }
}

void directory_walk::release_directory() {
  holding_ = false;
  held_components_.clear();
  first_held_made_ = NONE_MADE;
  held_ = directory_handle();
  made_last_.clear();
  made_last_directory_ = directory_handle();
}

int directory_walk::deferred_error() const { return deferred_ != OK ? deferred_ : EINVAL; }

bool directory_walk::names_file() const { return !names_directory_itself(name_); }

// A link counts as what it points to: a link to a directory stands for a
// directory, one to a file or to nothing for a file that is replaced.
destination directory_walk::what_stands(const std::string& name) {
  file_status status;
  link_at_name_ = false;
  if (held_.status(name, status) != 0) return destination::free;
  link_at_name_ = status.link;
  if (status.link && held_.status(name, status, true) != 0) return destination::file;
  return (status.mode & MODE_DIRECTORY) != 0 ? destination::directory : destination::file;
}

// The directory made is kept held: the entries that follow are mostly in it.
// One that is already there, from an earlier extraction say, is the entry's
// as it stands: it gets none of the entry's properties, which are for a
// directory made for it. A link or anything else at the name fails.
int directory_walk::make_directory(const entry_record& entry) {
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

void directory_walk::restore_directory(const entry_record& entry) {
  const split_path parts = split(entry_relative_path(entry, true, strip_));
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


}  // namespace vorn
