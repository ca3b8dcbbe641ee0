/*
 * Walks the PATHs of a command and turns what it finds into the entries of an archive.
 * collect_sources() gives each PATH to a tree_walker, whose visit functions go down the
 * directories and send whatever can be stored through add(), a directory before its contents;
 * finish() then runs once over the whole list. Inputs left out become warnings and the walk goes
 * on, while errors are gathered beside them for the caller. The remaining functions word what was
 * left out and tell whether the output lies among the inputs.
 */
#include "tool/source_tree.hpp"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "archive/writing/writer_error.hpp"
#include "platform/file.hpp"
#include "platform/native_path.hpp"
#include "platform/paths.hpp"
#include "platform/source_status.hpp"
#include "platform/text.hpp"
#include "tool/archive_name.hpp"
#include "tool/case_collisions.hpp"
#include "tool/entry_selection.hpp"
#include "tool/report.hpp"
#include "tool/windows_names.hpp"

namespace vorn {

namespace {

namespace fs = std::filesystem;

// The largest size accepted: 4294967295 bytes pass, and one more is skipped as 4 GiB.
constexpr std::uint64_t MAX_FILE_SIZE = 0xFFFFFFFFu;

// Entry times are signed 32-bit seconds, so 2147483647 is the last that fits; the casts to
// std::int32_t rely on this check.
bool fits_archive_time(std::int64_t seconds) {
  return seconds >= std::numeric_limits<std::int32_t>::min() &&
         seconds <= std::numeric_limits<std::int32_t>::max();
}

struct kind_refusal {
  const char* text;
  omission reason;
};

kind_refusal refusal_of(source_kind kind) {
  switch (kind) {
    case source_kind::device: return {"a device", omission::device};
    case source_kind::fifo: return {"a named pipe", omission::named_pipe};
    case source_kind::socket: return {"a socket", omission::socket};
    default: return {"neither a file nor a directory", omission::other_kind};
  }
}

// Faults other than these two are all counted as a name that cannot be stored.
omission omission_of(const writer_error& error) {
  switch (error.fault()) {
    case writer_fault::read_failed: return omission::unreadable;
    case writer_fault::size_too_large: return omission::too_large;
    default: return omission::unstorable_name;
  }
}

omission omission_of(name_problem problem) {
  return problem == name_problem::unsafe ? omission::refused_name : omission::unstorable_name;
}

// The internal form of a native path, or empty when that form would name
// another file (a POSIX name holding a backslash).
std::string internal_path(const std::string& native) {
  std::string internal = from_native(native);
  return from_native(to_native(internal)) == internal ? internal : std::string();
}

// `path` made absolute and normal, without the empty name a trailing
// separator leaves.
fs::path normal_absolute(const fs::path& path) {
  fs::path normal = fs::absolute(path).lexically_normal();
  // "/a/b/" has an empty last component and becomes "/a/b", so that it compares equal to the same
  // path typed without the slash; the root keeps its form.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

// Where `path` leads, links on the way followed (the last component's
// too when `follow_last`); the normal path where the system cannot tell.
fs::path where_it_leads(const fs::path& path, bool follow_last) {
  const fs::path normal = normal_absolute(path);
  std::error_code error;
  // Only the parent is resolved, and the last name is put back as it is. For a link /w/in that
  // points to /data, this gives /w/in, where following it gives /data.
  if (!follow_last && normal.has_parent_path() && normal.has_filename()) {
    const fs::path parent = fs::weakly_canonical(normal.parent_path(), error);
    return error ? normal : parent / normal.filename();
  }
  const fs::path canonical = fs::weakly_canonical(normal, error);
  return error ? normal : canonical;
}

// True for a PATH that stands for what the directory of relative PATHs
// holds: ".", "./".
bool names_the_directory_itself(const std::string& typed) {
  std::string path = typed;
  const auto separator = static_cast<char>(fs::path::preferred_separator);
  while (path.size() > 1 && (path.back() == '/' || path.back() == separator)) path.pop_back();
  return path == ".";
}

// A PATH as typed, taken from `directory` when it is relative, as the user
// would name it.
std::string located(const std::string& directory, const std::string& typed) {
  if (directory.empty()) return typed;
  if (names_the_directory_itself(typed)) return directory;
  // An absolute PATH replaces the directory when joined to it, so only relative ones are moved.
  return native_string(path_from_native(directory) / path_from_native(typed));
}

// Builds one source_tree: add_path() for each PATH in turn, then finish() once. The options and
// the tree are held by reference and must outlive the walker. Until finish() drops entries,
// tree_.entries, tree_.sizes and sources_ grow together in add(), so that one index means the same
// entry in all three.
class tree_walker {
 public:
  tree_walker(const source_tree_options& options, source_tree& tree)
      : options_(options), tree_(tree) {
    writer_options_.codeset = options.codeset;
  }

  // A PATH that cannot be named or looked at is an error, unlike something met further down, which
  // is only skipped with a warning. A PATH for a directory's contents goes straight to
  // visit_directory() with no archive path; any other is checked by name here and then handed to
  // visit().
  void add_path(const std::string& as_typed) {
    const std::string typed = located(options_.directory, as_typed);
    const bool contents = names_the_directory_itself(as_typed);
    const fs::path source = path_from_native(typed);
    const std::string name = native_string(recorded_name(source));
    if (name.empty() && !contents) {
      tree_.errors.push_back({typed, "has no name of its own to record; name what it holds", {}, {}});
      return;
    }
    if (internal_path(typed).empty()) {
      tree_.errors.push_back(
          {typed, "a backslash in the path cannot be read through an archive's names", {}, {}});
      return;
    }
    // The directory whose contents are recorded is taken where its links lead, as -C's is.
    const bool follow = options_.follow_links || contents;
    source_status status;
    if (!query_source_status(internal_path(typed), follow, status)) {
      // Asked again through the standard library only to get an error to word; should this second
      // look succeed, the fixed text is used.
      std::error_code error;
      static_cast<void>(follow ? fs::status(source, error) : fs::symlink_status(source, error));
      tree_.errors.push_back({typed, error ? error.message() : "the system gives no status", {}, "read"});
      return;
    }
    if (contents) {
      if (status.kind != source_kind::directory) {
        tree_.errors.push_back(
            {typed, std::make_error_code(std::errc::not_a_directory).message(), {}, "read"});
        return;
      }
      visit_directory(nullptr, source, {}, status);
      return;
    }
    const mapped_name mapped = map_component(name, options_.codeset);
    // Exclusions come before the checks of the name, so that a user can exclude a name that would
    // otherwise bring a warning or an error.
    if (excluded(mapped.internal, status.kind)) return;
    if (refused_for_windows(typed, status.kind, mapped.internal)) return;
    if (!mapped.refusal.empty()) {
      skip(typed, status.kind, mapped.refusal, omission_of(mapped.problem));
      return;
    }
    // Names at the top of the archive must be unique over all PATHs, including those found in a
    // directory whose contents are recorded, which visit_child() puts into the same set. The first
    // to claim a name keeps it.
    if (!top_names_.insert(mapped.internal).second) {
      skip(typed, status.kind, "the same name as an earlier PATH", omission::repeated_name);
      return;
    }
    visit(nullptr, source, mapped.internal, status);
  }

  // What needs the whole tree: for Windows, paths that differ only in case.
  void finish() {
    if (options_.windows == windows_names::allowed) return;
    std::vector<bool> removed(tree_.entries.size(), false);
    for (const case_collision& collision : case_collisions(tree_.entries)) {
      // Already gone with a directory above it, so it needs no notice of its own.
      if (removed[collision.later]) continue;
      const writer_entry& later = tree_.entries[collision.later];
      refuse_for_windows(sources_[collision.later],
                         later.is_dir ? source_kind::directory : source_kind::regular,
                         "differs from " + sources_[collision.earlier] +
                             " only in case, which Windows takes for one name",
                         omission::case_collision);
      // Where such names are errors, nothing is removed here: the tree stays whole and the errors
      // tell the caller.
      if (options_.windows != windows_names::left_out) continue;
      removed[collision.later] = true;
      // The separator at the end keeps "docs" from taking "docs2" with it. The search can start
      // just after the directory, because add() records a directory before anything in it.
      const std::string below = later.path + "\\";
      for (std::size_t index = collision.later + 1; index < tree_.entries.size(); ++index) {
        if (tree_.entries[index].path.starts_with(below)) removed[index] = true;
      }
    }
    // Entries and sizes are copied in step, since both are read by the same index. sources_ is
    // not, and so no longer matches them after this.
    std::vector<writer_entry> kept;
    std::vector<std::uint64_t> kept_sizes;
    for (std::size_t index = 0; index < tree_.entries.size(); ++index) {
      if (removed[index]) continue;
      kept.push_back(std::move(tree_.entries[index]));
      kept_sizes.push_back(tree_.sizes[index]);
    }
    tree_.entries = std::move(kept);
    tree_.sizes = std::move(kept_sizes);
  }

 private:
  // `parent` holds `source`, unless it is a PATH.
  void visit(const source_directory* parent, const fs::path& source, const std::string& archive_path,
             const source_status& queried) {
    // Times are capped before the range is checked. With a latest time of 1000000000, a file dated
    // 5000000000 is recorded at 1000000000, where without the cap it would be skipped as out of
    // range.
    const source_status status = within_latest_time(queried);
    const std::string source_text = native_string(source);
    const bool link = status.kind == source_kind::symbolic_link;
    if (status.kind != source_kind::regular && status.kind != source_kind::directory && !link) {
      const kind_refusal refusal = refusal_of(status.kind);
      skip(source_text, status.kind, refusal.text, refusal.reason);
      return;
    }
    if (!fits_archive_time(status.mtime)) {
      skip(source_text, status.kind,
           "its modification time lies outside the years 1901 to 2038 that an archive holds",
           omission::time_out_of_range);
      return;
    }
    if (status.kind == source_kind::directory) {
      visit_directory(parent, source, archive_path, status);
      return;
    }
    if (link) {
      visit_link(parent, source, archive_path, status);
      return;
    }
    if (status.size > MAX_FILE_SIZE) {
      skip(source_text, status.kind, "4 GiB or more, beyond what an archive entry holds",
           omission::too_large);
      return;
    }
    // Whether it can be read is learnt when it is read, by the one open
    // that reads it, which finds this file or leaves the entry out.
    writer_entry entry = source_entry(archive_path, from_native(source_text));
    entry.seen = source_seen{status.identity, status.size, options_.follow_links};
    add(source_text, status, std::move(entry));
  }

  // A link not followed: its target is its data, read now, through the
  // directory that holds it (unless it is a PATH).
  void visit_link(const source_directory* parent, const fs::path& source,
                  const std::string& archive_path, const source_status& status) {
    const std::string source_text = native_string(source);
    std::string target;
    const bool read = parent != nullptr ? parent->read_link(native_string(source.filename()), target)
                                        : read_source_link(from_native(source_text), target);
    // EINVAL is how the reading of a target reports something that is no symbolic link. Nothing
    // may come between the read and these tests that could change errno.
    if (!read && errno == EINVAL) {
      skip(source_text, status.kind,
           "a reparse point that is no symbolic link (--follow records what it points to)",
           omission::reparse_point);
    } else if (!read) {
      skip(source_text, status.kind, "its target cannot be read: " + system_reason(errno),
           omission::unreadable);
    } else {
      add(source_text, status, link_entry(archive_path, target));
    }
  }

  // With an empty `archive_path`, the directory's contents go at the top,
  // and the directory itself is not recorded. It is opened below `parent`
  // (unless it is a PATH) and must be the one looked at there.
  void visit_directory(const source_directory* parent, const fs::path& source,
                       const std::string& archive_path, const source_status& status) {
    const std::string source_text = native_string(source);
    const bool contents_only = archive_path.empty();
    source_directory directory;
    source_status opened;
    const bool open =
        parent != nullptr
            ? directory.open(*parent, native_string(source.filename()), options_.follow_links, opened)
            : directory.open(from_native(source_text), options_.follow_links || contents_only, opened);
    // Another directory may have taken the name between the status query and the open. The entry's
    // times and permissions come from the first look, so they must belong to the directory that is
    // listed.
    if (open && opened.identity != status.identity) {
      skip(source_text, status.kind, "replaced by another directory while it was archived",
           omission::replaced);
      return;
    }
    fs::path canonical;
    if (options_.follow_links) {
      std::error_code error;
      canonical = fs::canonical(source, error);
      // Only the directories now being walked are compared, not all those seen. If /w/a holds a
      // link back to /w/a, the link is skipped, since following it would never end; two links to
      // one directory elsewhere are both walked, and its contents recorded twice.
      if (std::find(ancestors_.begin(), ancestors_.end(), canonical) != ancestors_.end()) {
        skip(source_text, status.kind, "a link to a directory that holds it", omission::link_loop);
        return;
      }
      // Without links followed, no PATH holding the output gets this far.
      if (!options_.output_directory.empty() && canonical == options_.output_directory) {
        tree_.errors.push_back(
            {source_text, "leads to the directory of the output, which would be read while written", {}, {}});
        return;
      }
    }
    std::vector<std::string> names;
    const bool listed = open && directory.list(names);
    // Listed before it is recorded, so that a directory that cannot be read leaves no empty entry
    // behind. One whose contents alone were asked for is an error instead, as nothing of that PATH
    // would remain.
    if (!listed) {
      const std::string unlisted = "its contents cannot be listed: " + system_reason(errno);
      if (contents_only) {
        tree_.errors.push_back({source_text, unlisted, {}, {}});
      } else {
        skip(source_text, status.kind, unlisted, omission::unreadable);
      }
      return;
    }
    // If the directory itself is refused, its contents are not visited either, which is what the
    // "skipped with everything in it" of the warning promises.
    if (!contents_only && !add(source_text, status, directory_entry(archive_path))) return;
    // File systems list names in no fixed order; sorting them by their bytes makes the same tree
    // give the same order of entries.
    std::sort(names.begin(), names.end());

    // Empty when links are not followed, but pushed all the same so that each pop below has its
    // push.
    ancestors_.push_back(canonical);
    for (const std::string& name : names) {
      visit_child(directory, source / path_from_native(name), archive_path, name);
    }
    ancestors_.pop_back();
  }

  // Does for a name found in a directory what add_path() does for a PATH. The name is looked up
  // within the directory already open, so the lookup does not depend on what the full path leads
  // to by now; the full path serves the messages and the reading later.
  void visit_child(const source_directory& directory, const fs::path& source,
                   const std::string& parent_archive_path, const std::string& name) {
    const std::string source_text = native_string(source);
    const std::string internal_source = internal_path(source_text);
    source_status status;
    const bool known = !internal_source.empty() &&
                       directory.query(name, options_.follow_links, status);
    // Saved at once, because the calls before the message is made may change errno.
    const int query_error = known ? 0 : errno;
    const mapped_name mapped = map_component(name, options_.codeset);
    const std::string archive_path = path_join(parent_archive_path, mapped.internal);
    // The whole path within the archive is matched, not just the name. Something whose status is
    // not known counts as no directory, so a pattern for directories alone does not match it.
    if (excluded(archive_path, known ? status.kind : source_kind::other)) return;
    if (refused_for_windows(source_text, status.kind, mapped.internal)) return;
    // A name is claimed in top_names_ only once it can be stored and its status is known, so an
    // input that fails either test does not keep a later PATH from using the name.
    if (!mapped.refusal.empty()) {
      skip(source_text, status.kind, mapped.refusal, omission_of(mapped.problem));
    } else if (!known) {
      // A link that leads nowhere, or a name that vanished meanwhile.
      skip(source_text, status.kind, "cannot be read: " + system_reason(query_error),
           omission::unreadable);
    } else if (parent_archive_path.empty() && !top_names_.insert(mapped.internal).second) {
      skip(source_text, status.kind, "the same name as an earlier PATH", omission::repeated_name);
    } else {
      visit(&directory, source, archive_path, status);
    }
  }

  bool excluded(const std::string& archive_path, source_kind kind) const {
    return options_.exclusions != nullptr &&
           options_.exclusions->excluded(archive_path, kind == source_kind::directory);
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
    // Every entry comes here through visit(), which has checked that the time fits, so the cast
    // keeps its value.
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
    // Joined before validation, so that the path checked is the one the archive will hold.
    entry.path = path_join(options_.prefix, entry.path);
    // A link's own bits and attributes mean nothing: what it points to has its own.
    if (!status.owner_writable && !entry.is_link) entry.with_attributes(ATTRIBUTE_READ_ONLY);
    if (status.permissions && !entry.is_link) entry.with_permissions(*status.permissions);
    try {
      validate_entry(entry, writer_options_);
    } catch (const writer_error& error) {
      skip(source, status.kind, error.what(), omission_of(error));
      return false;
    }
    // Held back until the entry is accepted: one that is refused gets its "skipped" warning and no
    // others.
    for (const char* which : unrecorded) {
      tree_.warnings.push_back(
          {source, std::string(which) + " time not recorded: outside the years 1901 to 2038", {}, {}});
    }
    // Directories hold no data, and a link's data is its target text, so a link to "docs/a" counts
    // as 6 bytes and not as the size of the file behind it. This must come before the entry is
    // moved from.
    tree_.sizes.push_back(entry.is_dir ? 0 : entry.is_link ? entry.bytes.size() : status.size);
    tree_.entries.push_back(std::move(entry));
    sources_.push_back(source);
    return true;
  }

  // Leaves `field` unset when the time does not fit. That costs the entry only this time and a
  // warning, while a modification time out of range costs the whole entry.
  static bool record_time(std::int64_t seconds, std::optional<std::int32_t>& field) {
    if (!fits_archive_time(seconds)) return false;
    field = static_cast<std::int32_t>(seconds);
    return true;
  }

  // For a Windows stub: true when `internal_name` is one it refuses, which
  // has then been dealt with.
  bool refused_for_windows(const std::string& source, source_kind kind,
                           const std::string& internal_name) {
    if (options_.windows == windows_names::allowed) return false;
    const std::string refusal = windows_refusal(internal_name);
    if (refusal.empty()) return false;
    refuse_for_windows(source, kind, refusal, omission::windows_name);
    return true;
  }

  // Either way the caller stops dealing with this name; the mode decides only whether the user
  // sees a warning or an error. After an error the walk goes on, so that one run names every such
  // input.
  void refuse_for_windows(const std::string& source, source_kind kind, const std::string& text,
                          omission reason) {
    if (options_.windows == windows_names::left_out) {
      skip(source, kind, text, reason);
    } else {
      tree_.errors.push_back({source, text, reason, {}});
    }
  }

  void skip(const std::string& source, source_kind kind, const std::string& text, omission reason) {
    const char* what = kind == source_kind::directory ? "skipped with everything in it: "
                                                      : "skipped: ";
    tree_.warnings.push_back({source, what + text, reason, {}});
  }

  const source_tree_options& options_;
  source_tree& tree_;
  writer_options writer_options_;
  // Internal names already taken at the top of the archive, by PATHs and by the contents of a
  // directory recorded there.
  std::set<std::string> top_names_;
  std::vector<std::string> sources_;  // of each entry, as the user named it
  std::vector<fs::path> ancestors_;   // canonical, while links are followed
};

struct omission_words {
  omission reason;
  const char* one;
  const char* many;
};

// The order here is the order of the reasons in left_out_summary(). An omission without a row
// would be missing from both its reasons and its total, so a new one needs a row.
constexpr omission_words OMISSION_WORDS[] = {
    {omission::unreadable, "unreadable", "unreadable"},
    {omission::reparse_point, "reparse point that is no symbolic link",
     "reparse points that are no symbolic links"},
    {omission::device, "device", "devices"},
    {omission::named_pipe, "named pipe", "named pipes"},
    {omission::socket, "socket", "sockets"},
    {omission::other_kind, "of another kind", "of other kinds"},
    {omission::too_large, "of 4 GiB or more", "of 4 GiB or more"},
    {omission::time_out_of_range, "dated outside 1901 to 2038", "dated outside 1901 to 2038"},
    {omission::unstorable_name, "name an archive cannot hold", "names an archive cannot hold"},
    {omission::refused_name, "name the self-extractor refuses", "names the self-extractor refuses"},
    {omission::windows_name, "name Windows cannot hold", "names Windows cannot hold"},
    {omission::case_collision, "name that differs from another only in case",
     "names that differ from others only in case"},
    {omission::repeated_name, "PATH with an earlier one's name", "PATHs with an earlier one's name"},
    {omission::link_loop, "link to a directory that holds it", "links to directories that hold them"},
    {omission::replaced, "replaced while archived", "replaced while archived"},
};

// What now stands where a file was, as "replaced by ..." ends.
const char* replacement_of(source_kind kind) {
  switch (kind) {
    case source_kind::directory: return "a directory";
    case source_kind::symbolic_link: return "a symbolic link";
    case source_kind::device: return "a device";
    case source_kind::fifo: return "a named pipe";
    case source_kind::socket: return "a socket";
    case source_kind::regular: return "another file";
    default: return "something neither a file nor a directory";
  }
}

}  // namespace

// All PATHs share one walker, since repeated names are found across them, and finish() must wait
// until the last of them is in the list.
source_tree collect_sources(const std::vector<std::string>& paths,
                            const source_tree_options& options) {
  source_tree tree;
  tree_walker walker(options, tree);
  for (const std::string& path : paths) walker.add_path(path);
  walker.finish();
  return tree;
}

// For files that changed or became unreadable between the walk and their reading. `left_out`
// refers to entries by index, so `tree` must still hold them in the order in which they were
// handed to the writer.
std::vector<source_notice> left_out_notices(const source_tree& tree,
                                            const std::vector<left_out_entry>& left_out) {
  std::vector<source_notice> notices;
  for (const left_out_entry& each : left_out) {
    const std::string source = to_native(tree.entries[each.entry].source_file);
    const source_refusal& refusal = each.refusal;
    switch (refusal.change) {
      case source_change::unreadable:
        notices.push_back({source, "skipped: cannot be read: " + system_reason(refusal.error_number),
                           omission::unreadable, {}});
        break;
      case source_change::too_large:
        notices.push_back({source, "skipped: 4 GiB or more, beyond what an archive entry holds",
                           omission::too_large, {}});
        break;
      case source_change::other_kind:
      case source_change::other_file:
        // Another file in its place is worded as a regular one; only for a change of kind does the
        // refusal's own kind count.
        notices.push_back({source,
                           std::string("skipped: replaced by ") +
                               replacement_of(refusal.change == source_change::other_file
                                                  ? source_kind::regular
                                                  : refusal.kind) +
                               " while it was archived",
                           omission::replaced, {}});
        break;
    }
  }
  return notices;
}

// One device and two sockets give "3 inputs left out: 1 device, 2 sockets"; without any omission
// the result is empty.
std::string left_out_summary(const std::vector<source_notice>& notices) {
  std::size_t total = 0;
  std::string reasons;
  for (const omission_words& words : OMISSION_WORDS) {
    const auto count = static_cast<std::size_t>(
        std::count_if(notices.begin(), notices.end(),
                      [&](const source_notice& notice) { return notice.reason == words.reason; }));
    if (count == 0) continue;
    total += count;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " +
               (count == 1 ? words.one : words.many);
  }
  if (total == 0) return {};
  return std::to_string(total) + (total == 1 ? " input" : " inputs") + " left out: " + reasons;
}

std::optional<output_overlap> find_output_among_paths(const std::string& output,
                                                      const std::vector<std::string>& paths,
                                                      const std::string& directory,
                                                      bool follow_links) {
  // The output may not exist yet; weakly_canonical resolves the part that does and keeps the rest
  // as written.
  const fs::path written = where_it_leads(path_from_native(output), true);
  for (const std::string& path : paths) {
    const bool contents = names_the_directory_itself(path);
    const std::string input = located(directory, path);
    const fs::path source = path_from_native(input);
    // Never read: it has no name to record.
    if (!contents && recorded_name(source).empty()) continue;
    const fs::path read = where_it_leads(source, follow_links || contents);
    const auto [in_read, in_written] =
        std::mismatch(read.begin(), read.end(), written.begin(), written.end());
    // Paths are compared component by component. When all of /w/docs is matched by the start of
    // /w/docs/out, the output lies inside that PATH; if the output is used up as well, it is the
    // PATH itself, and the flag is true. /w/doc does not match, since "doc" and "docs" differ as
    // components. The first PATH that overlaps is returned.
    if (in_read == read.end()) return output_overlap{input, in_written == written.end()};
  }
  return std::nullopt;
}

}  // namespace vorn
