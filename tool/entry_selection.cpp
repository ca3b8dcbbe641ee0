#include "tool/entry_selection.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/file.hpp"
#include "platform/paths.hpp"
#include "platform/source_status.hpp"
#include "platform/text.hpp"
#include "tool/report.hpp"

namespace vorn {

namespace {

constexpr int READ_CHUNK = 1 << 16;

// An internal name with '/' between its components, as patterns see it.
std::string slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The line held in `line`, its CR LF ending taken as LF, added to the
// exclusions; false when it is too long to be a pattern.
bool take_line(std::string& line, entry_selection& selection) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > LONGEST_PATTERN) return false;
  if (!line.empty()) selection.exclude(line);
  line.clear();
  return true;
}

// Adds the lines of the file `typed` to the exclusions of `selection`, one
// at a time, so that what is held is the patterns compiled and one line;
// false after reporting.
bool read_pattern_file(const std::string& typed, entry_selection& selection) {
  const std::string path = from_native(typed);
  source_status status;
  if (query_source_status(path, true, status) && status.kind == source_kind::directory) {
    report_cannot("read", typed, system_reason(EISDIR));
    return false;
  }
  file_handle file;
  if (!file.open(path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ)) {
    report_cannot("read", typed, system_reason(errno));
    return false;
  }
  const auto too_long = [&](std::size_t line_number) {
    report_cannot("read", typed,
                  "line " + std::to_string(line_number) + " holds a pattern of more than " +
                      std::to_string(LONGEST_PATTERN) + " bytes");
    return false;
  };
  std::string chunk(READ_CHUNK, '\0');
  std::string line;
  std::size_t line_number = 1;
  for (;;) {
    const int count = file.read(chunk.data(), READ_CHUNK);
    if (count < 0) {
      report_cannot("read", typed, system_reason(errno));
      return false;
    }
    if (count == 0) return take_line(line, selection) || too_long(line_number);
    for (std::string_view rest(chunk.data(), static_cast<std::size_t>(count)); !rest.empty();) {
      const std::size_t newline = rest.find('\n');
      const std::string_view piece = rest.substr(0, newline);
      // One byte more than a pattern, for a CR before the LF.
      if (line.size() + piece.size() > LONGEST_PATTERN + 1) return too_long(line_number);
      line.append(piece);
      if (newline == std::string_view::npos) break;
      if (!take_line(line, selection)) return too_long(line_number);
      ++line_number;
      rest.remove_prefix(newline + 1);
    }
  }
}

}  // namespace

entry_selection::entry_selection(const std::vector<std::string>& patterns,
                                 const std::vector<std::string>& excludes) {
  for (const std::string& typed : patterns) {
    patterns_.push_back({typed, name_pattern(slashed(from_native(typed)), false)});
  }
  for (const std::string& typed : excludes) exclude(typed);
}

void entry_selection::exclude(const std::string& typed) {
  excludes_.add(slashed(from_native(typed)), true);
}

bool entry_selection::excluded(const std::string& name, bool is_directory) const {
  return excludes_.any_names(slashed(name), is_directory);
}

bool entry_selection::takes(const std::string& name, bool is_directory) {
  const std::string matched = slashed(name);
  bool named = patterns_.empty();
  // Every PATTERN is tried, so that each one that names anything is known.
  for (operand& each : patterns_) {
    if (!each.pattern.names(matched, is_directory)) continue;
    // Set even if an exclude then drops the entry, so an operand whose entries are all excluded
    // does not count as unmatched.
    each.matched = true;
    named = true;
  }
  return named && !excluded(name, is_directory);
}

std::vector<std::string> entry_selection::unmatched() const {
  std::vector<std::string> typed;
  for (const operand& each : patterns_) {
    if (!each.matched) typed.push_back(each.typed);
  }
  return typed;
}

std::optional<entry_selection> selection_of(const tool_options& options) {
  entry_selection selection(options.patterns, options.excludes);
  for (const std::string& file : options.exclude_files) {
    if (!read_pattern_file(file, selection)) return std::nullopt;
  }
  return selection;
}

// The match marks are never reset, so a selection used on a second archive would still count
// matches from the first.
std::optional<std::vector<const entry_record*>> selected_entries(const archive_handle& handle,
                                                                 entry_selection& selection,
                                                                 const std::string& archive_name) {
  std::vector<const entry_record*> taken;
  for (const entry_record& entry : handle.entries) {
    // The pointers lead into the handle's own entries, so they are valid only while that list
    // lives unchanged.
    if (selection.takes(path_join(entry.dir, entry.name), entry.is_dir != 0)) taken.push_back(&entry);
  }
  const std::vector<std::string> unmatched = selection.unmatched();
  for (const std::string& pattern : unmatched) {
    report_failure(pattern, "matches no entry of " + archive_name);
  }
  // Reached after every unmatched operand has been reported. When excludes remove everything, the
  // result is an empty list instead, which is not a failure.
  if (!unmatched.empty()) return std::nullopt;
  return taken;
}

}  // namespace vorn
