#pragma once
// How files and directories on disk get their names in an archive. A PATH
// given on the command line is recorded under its own last component, and
// everything below it under that name and the components in between, joined
// with the archive's separator: "vorn sfx out /usr/include" records
// "include", "include\stdio.h" and so on.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn {

// The last component of `path` once made absolute and normalised, so that
// ".", "dir/" and "dir/sub/.." name a directory as "dir" does. Empty for a
// root, which has no name of its own.
std::filesystem::path recorded_name(const std::filesystem::path& path);

enum class name_problem : std::uint8_t {
  none,
  unstorable,  // a backslash in it, or the code set cannot hold it
  unsafe,      // the self-extractor would refuse to create it
};

struct mapped_name {
  std::string internal;  // UTF-8, the name as the archive holds it
  std::string refusal;   // why it cannot be recorded; empty when it can
  name_problem problem = name_problem::none;
};

// One component in the file system's own form, mapped to its archive name
// in `codeset`. Refused: a backslash inside the name (the archive's
// separator), a name the code set cannot hold as it is, and a name the
// self-extractor would refuse to create.
mapped_name map_component(const std::string& native_component, std::uint8_t codeset);

// The directories that --prefix puts above every name, as typed (native
// form, '/' between them, on Windows '\\' too), in their archive form with
// no separator at the end; empty for none. Each component must be one that
// map_component records and, with `for_windows`, that Windows can create;
// an empty, "." or ".." one is refused, so that the prefix stays below the
// archive's top (an absolute prefix begins with an empty one).
mapped_name map_prefix(const std::string& native_prefix, std::uint8_t codeset, bool for_windows);

}  // namespace vorn
