/*
 * Decides which catalogue entries a command works on. selection_of gathers the exclude patterns
 * from the options and their files and compiles them with the operands; selected_entries then runs
 * each entry through takes and afterwards asks unmatched which operands found nothing. That order
 * matters, because takes records the matches that unmatched reads. Patterns and names are both
 * brought to '/' separators before they are compared.
 */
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

// A typed pattern in the form it matches.
name_pattern compiled(const std::string& typed, bool anywhere) {
  return name_pattern(slashed(from_native(typed)), anywhere);
}

// Appends the lines of the file `typed` to `patterns`; false after reporting.
bool read_pattern_file(const std::string& typed, std::vector<std::string>& patterns) {
  const std::string path = from_native(typed);
  source_status status;
  // Checked before opening, so that a directory is reported as one; if the query itself fails, the
  // open below gives the reason.
  if (query_source_status(path, true, status) && status.kind == source_kind::directory) {
    report_cannot("read", typed, system_reason(EISDIR));
    return false;
  }
  file_handle file;
  if (!file.open(path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ)) {
    report_cannot("read", typed, system_reason(errno));
    return false;
  }
  std::string text;
  std::string chunk(READ_CHUNK, '\0');
  for (;;) {
    const int count = file.read(chunk.data(), READ_CHUNK);
    if (count < 0) {
      report_cannot("read", typed, system_reason(errno));
      return false;
    }
    if (count == 0) break;
    // Only the bytes just read are taken, since the chunk may still hold older data after them.
    text.append(chunk, 0, static_cast<std::size_t>(count));
  }
  // The last line needs no newline, and spaces are kept as part of a pattern. "a\r\n\nb" gives "a"
  // and "b": the first line loses its '\r', the second is empty, and the third ends at the text's
  // end.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) patterns.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace

entry_selection::entry_selection(const std::vector<std::string>& patterns,
                                 const std::vector<std::string>& excludes) {
  for (const std::string& typed : patterns) patterns_.push_back({typed, compiled(typed, false)});
  for (const std::string& typed : excludes) excludes_.push_back(compiled(typed, true));
}

bool entry_selection::excluded(const std::string& name, bool is_directory) const {
  const std::string matched = slashed(name);
  return std::any_of(excludes_.begin(), excludes_.end(), [&](const name_pattern& pattern) {
    return pattern.names(matched, is_directory);
  });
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
  // A copy, so that patterns read from files join the typed ones without changing the options.
  std::vector<std::string> excludes = options.excludes;
  for (const std::string& file : options.exclude_files) {
    if (!read_pattern_file(file, excludes)) return std::nullopt;
  }
  return entry_selection(options.patterns, excludes);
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
