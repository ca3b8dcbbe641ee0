#pragma once
// The files and directories a PATH list names, in the order the archive
// records them: each PATH in the order given, and below a directory its
// entries sorted by the bytes of their names, every directory before what
// it holds, so that the same tree always gives the same archive and every
// directory exists before anything is extracted into it.
//
// What an archive cannot hold is left out with a warning, never changed to
// fit: symbolic links (unless followed), devices, named pipes and sockets,
// files of 4 GiB or more, modification times outside the archive's 32-bit
// range, and names that the code set cannot hold or the self-extractor
// would refuse. An access or creation time out of range is left unrecorded,
// with a warning.
//
// For archives that come out the same wherever the tree was copied: a
// latest time to which every later time is taken back before it is checked
// (SOURCE_DATE_EPOCH), and access and creation times left out on request.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/writer.hpp"

namespace vorn {

struct source_tree_options {
  std::uint8_t codeset = CODESET_UTF8;
  bool follow_links = false;
  // Absolute and normalised: the archive being written, never recorded.
  std::filesystem::path leave_out;
  std::optional<std::int64_t> latest_time;  // seconds since 1970
  bool access_times = true;
  bool creation_times = true;
};

struct source_notice {
  std::string source;  // the path on disk as the user named it (native form)
  std::string text;    // what happened to it
};

struct source_tree {
  std::vector<writer_entry> entries;
  std::vector<source_notice> warnings;  // left out, or a time left unrecorded
  std::vector<source_notice> errors;    // a PATH that cannot be recorded at all
};

source_tree collect_sources(const std::vector<std::string>& paths,
                            const source_tree_options& options);

}  // namespace vorn
