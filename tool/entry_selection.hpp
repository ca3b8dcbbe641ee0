#pragma once
// Which entries a command takes: those its PATTERNs name (every entry when
// it is given none), less those an --exclude names, each with everything
// below it (tool/name_pattern.hpp). PATTERNs match names from the top of
// the archive; an --exclude without a '/' matches a name at any depth, as
// tar's and git's do, so that "--exclude .git" leaves out every .git.

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "tool/command_line.hpp"
#include "tool/name_pattern.hpp"
#include "tool/pattern_set.hpp"

namespace vorn {

class entry_selection {
 public:
  // Patterns as typed: native form, with '/' (on Windows '\' too) between
  // components.
  entry_selection(const std::vector<std::string>& patterns, const std::vector<std::string>& excludes);

  // Adds an exclusion, typed as those given to the constructor.
  void exclude(const std::string& typed);

  // `name` in the internal form ('\' between components).
  bool excluded(const std::string& name, bool is_directory) const;
  // True when the entry is taken; notes which PATTERNs named it.
  bool takes(const std::string& name, bool is_directory);
  // The PATTERNs, as typed, that named nothing passed to takes.
  std::vector<std::string> unmatched() const;

 private:
  struct operand {
    std::string typed;
    name_pattern pattern;
    bool matched = false;
  };
  std::vector<operand> patterns_;
  pattern_set excludes_;
};

// The longest pattern an --exclude-from file may hold, in bytes: longer
// than any name an archive holds.
inline constexpr std::size_t LONGEST_PATTERN = 65535;

// The selection of the command line: its --exclude patterns and those of
// every --exclude-from file, one a line (blank lines skipped), each read
// and compiled in turn. Nothing, after reporting why, when such a file
// cannot be read or holds a line longer than LONGEST_PATTERN.
std::optional<entry_selection> selection_of(const tool_options& options);

// The entries of `handle` the selection takes, in archive order; a PATTERN
// that names none of its entries is reported (before anything is done),
// and then nothing is returned.
std::optional<std::vector<const entry_record*>> selected_entries(const archive_handle& handle,
                                                                 entry_selection& selection,
                                                                 const std::string& archive_name);

}  // namespace vorn
