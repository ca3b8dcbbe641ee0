#include "tool/source_tree.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "archive/writer_error.hpp"
#include "platform/file.hpp"
#include "platform/native_path.hpp"
#include "platform/paths.hpp"
#include "platform/source_status.hpp"
#include "platform/text.hpp"
#include "tool/archive_name.hpp"

namespace vorn {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MAX_FILE_SIZE = 0xFFFFFFFFu;

bool fits_archive_time(std::int64_t seconds) {
  return seconds >= std::numeric_limits<std::int32_t>::min() &&
         seconds <= std::numeric_limits<std::int32_t>::max();
}

const char* kind_refusal(source_kind kind) {
  switch (kind) {
    case source_kind::symbolic_link: return "a symbolic link (--follow records what it points to)";
    case source_kind::device: return "a device";
    case source_kind::fifo: return "a named pipe";
    case source_kind::socket: return "a socket";
    default: return "neither a file nor a directory";
  }
}

// The internal form of a native path, or empty when that form would name
// another file (a POSIX name holding a backslash).
std::string internal_path(const std::string& native) {
  std::string internal = from_native(native);
  return to_native(internal) == native ? internal : std::string();
}

class tree_walker {
 public:
  tree_walker(const source_tree_options& options, source_tree& tree)
      : options_(options), tree_(tree) {
    writer_options_.codeset = options.codeset;
  }

  void add_path(const std::string& typed) {
    const fs::path source = path_from_native(typed);
    const std::string name = native_string(recorded_name(source));
    if (name.empty()) {
      tree_.errors.push_back({typed, "has no name of its own to record; name what it holds"});
      return;
    }
    if (internal_path(typed).empty()) {
      tree_.errors.push_back({typed, "a backslash in the path cannot be read through an archive's names"});
      return;
    }
    source_status status;
    if (!query_source_status(internal_path(typed), options_.follow_links, status)) {
      std::error_code error;
      static_cast<void>(fs::symlink_status(source, error));
      tree_.errors.push_back({typed, error ? error.message() : "cannot be read"});
      return;
    }
    const mapped_name mapped = map_component(name, options_.codeset);
    if (!mapped.refusal.empty()) {
      skip(typed, status.kind, mapped.refusal);
      return;
    }
    if (!top_names_.insert(mapped.internal).second) {
      skip(typed, status.kind, "the same name as an earlier PATH");
      return;
    }
    visit(source, fs::absolute(source).lexically_normal(), mapped.internal, status);
  }

 private:
  void visit(const fs::path& source, const fs::path& absolute, const std::string& archive_path,
             const source_status& queried) {
    const source_status status = within_latest_time(queried);
    const std::string source_text = native_string(source);
    if (status.kind != source_kind::regular && status.kind != source_kind::directory) {
      skip(source_text, status.kind, kind_refusal(status.kind));
      return;
    }
    if (!fits_archive_time(status.mtime)) {
      skip(source_text, status.kind,
           "its modification time lies outside the years 1901 to 2038 that an archive holds");
      return;
    }
    if (status.kind == source_kind::directory) {
      visit_directory(source, absolute, archive_path, status);
      return;
    }
    if (!options_.leave_out.empty() && absolute == options_.leave_out) {
      skip(source_text, status.kind, "the archive being written");
      return;
    }
    if (status.size > MAX_FILE_SIZE) {
      skip(source_text, status.kind, "4 GiB or more, beyond what an archive entry holds");
      return;
    }
    const std::string internal_source = from_native(source_text);
    file_handle probe;
    if (!probe.open(internal_source, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                    PERMISSION_READ)) {
      skip(source_text, status.kind, "cannot be read");
      return;
    }
    add(source_text, status, source_entry(archive_path, internal_source));
  }

  void visit_directory(const fs::path& source, const fs::path& absolute,
                       const std::string& archive_path, const source_status& status) {
    const std::string source_text = native_string(source);
    fs::path canonical;
    if (options_.follow_links) {
      std::error_code error;
      canonical = fs::canonical(source, error);
      if (std::find(ancestors_.begin(), ancestors_.end(), canonical) != ancestors_.end()) {
        skip(source_text, status.kind, "a link to a directory that holds it");
        return;
      }
    }
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
      names.push_back(native_string(it->path().filename()));
    }
    if (error) {
      skip(source_text, status.kind, "its contents cannot be listed");
      return;
    }
    if (!add(source_text, status, directory_entry(archive_path))) return;
    std::sort(names.begin(), names.end());

    ancestors_.push_back(canonical);
    for (const std::string& name : names) {
      const fs::path child = path_from_native(name);
      visit_child(source / child, absolute / child, archive_path, name);
    }
    ancestors_.pop_back();
  }

  void visit_child(const fs::path& source, const fs::path& absolute,
                   const std::string& parent_archive_path, const std::string& name) {
    const std::string source_text = native_string(source);
    const std::string internal_source = internal_path(source_text);
    source_status status;
    const bool known = !internal_source.empty() &&
                       query_source_status(internal_source, options_.follow_links, status);
    const mapped_name mapped = map_component(name, options_.codeset);
    if (!mapped.refusal.empty()) {
      skip(source_text, status.kind, mapped.refusal);
    } else if (!known) {
      // A link that leads nowhere, or a name that vanished meanwhile.
      skip(source_text, status.kind, "cannot be read");
    } else {
      visit(source, absolute, path_join(parent_archive_path, mapped.internal), status);
    }
  }

  source_status within_latest_time(source_status status) const {
    if (const auto& latest = options_.latest_time) {
      status.mtime = std::min(status.mtime, *latest);
      status.atime = std::min(status.atime, *latest);
      if (status.creation) status.creation = std::min(*status.creation, *latest);
    }
    return status;
  }

  // Records the times, the read-only bit and the permission bits, then lets
  // the writer's own checks decide: whatever it would refuse is left out here.
  bool add(const std::string& source, const source_status& status, writer_entry entry) {
    entry.mtime = static_cast<std::int32_t>(status.mtime);
    std::vector<const char*> unrecorded;
    // A directory's access time moves whenever it is listed, this walk
    // included, and extraction sets no times on directories: it is left
    // out, so that walking a tree twice gives the same archive.
    if (options_.access_times && !entry.is_dir && !record_time(status.atime, entry.atime)) {
      unrecorded.push_back("access");
    }
    if (options_.creation_times && status.creation &&
        !record_time(*status.creation, entry.ctime)) {
      unrecorded.push_back("creation");
    }
    if (!status.owner_writable) entry.with_attributes(ATTRIBUTE_READ_ONLY);
    if (status.permissions) entry.with_permissions(*status.permissions);
    try {
      validate_entry(entry, writer_options_);
    } catch (const writer_error& error) {
      skip(source, status.kind, error.what());
      return false;
    }
    for (const char* which : unrecorded) {
      tree_.warnings.push_back(
          {source, std::string(which) + " time not recorded: outside the years 1901 to 2038"});
    }
    tree_.entries.push_back(std::move(entry));
    return true;
  }

  static bool record_time(std::int64_t seconds, std::optional<std::int32_t>& field) {
    if (!fits_archive_time(seconds)) return false;
    field = static_cast<std::int32_t>(seconds);
    return true;
  }

  void skip(const std::string& source, source_kind kind, const std::string& reason) {
    const char* what = kind == source_kind::directory ? "skipped with everything in it: "
                                                      : "skipped: ";
    tree_.warnings.push_back({source, what + reason});
  }

  const source_tree_options& options_;
  source_tree& tree_;
  writer_options writer_options_;
  std::set<std::string> top_names_;
  std::vector<fs::path> ancestors_;  // canonical, while links are followed
};

}  // namespace

source_tree collect_sources(const std::vector<std::string>& paths,
                            const source_tree_options& options) {
  source_tree tree;
  tree_walker walker(options, tree);
  for (const std::string& path : paths) walker.add_path(path);
  return tree;
}

}  // namespace vorn
