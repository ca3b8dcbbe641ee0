#pragma once
// The files and directories a PATH list names, in the order the archive
// records them: each PATH in the order given, and below a directory its
// entries sorted by the bytes of their names, every directory before what
// it holds, so that the same tree always gives the same archive and every
// directory exists before anything is extracted into it.
//
// A symbolic link is recorded as a link, its target as its data, unless
// links are followed. What an archive cannot hold is left out with a
// warning, never changed to fit: devices, named pipes and sockets,
// what cannot be read, files of 4 GiB or more, modification times outside
// the archive's 32-bit range, and names that the code set cannot hold or
// the self-extractor would refuse. Each warning says why, and the closing
// line counts them by reason. An access or creation time out of range is
// left unrecorded, with a warning of its own.
//
// Each directory is opened once, below the one that holds it, and what it
// holds is listed and looked at through it. A file is not opened here: each
// entry names the file the walk saw, and the writer, reading it, leaves it
// out when it cannot be read or is no longer that file (left_out_notices).
//
// For a Windows self-extractor the names its stub would refuse, and the
// later of two paths that differ only in case (by Unicode simple case
// folding, unless both are directories, which merge harmlessly), are
// errors, or on request left out like the rest.
//
// For archives that come out the same wherever the tree was copied: a
// latest time to which every later time is taken back before it is checked
// (SOURCE_DATE_EPOCH), and access and creation times left out on request.
//
// Relative PATHs are taken from a directory of the user's choice (-C), and
// a PATH "." there stands for what that directory holds, each recorded at
// the top. Every name may be recorded below a prefix of directories
// (--prefix), and the names that exclusions match (before the prefix) are
// left out silently, with everything below them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/writing/writer.hpp"

namespace vorn {

class entry_selection;

enum class windows_names : std::uint8_t {
  allowed,   // the stub is no Windows one
  refused,   // each is an error
  left_out,  // each is left out with a warning
};

struct source_tree_options {
  // Where relative PATHs are (native, as typed); empty for the current directory.
  std::string directory;
  // The directories every name is recorded below: internal form, no
  // separator at the end; empty for none.
  std::string prefix;
  const entry_selection* exclusions = nullptr;  // none when null
  std::uint8_t codeset = CODESET_UTF8;
  bool follow_links = false;
  windows_names windows = windows_names::allowed;
  // Canonical: the directory the archive is written into, which a link
  // followed must not lead to (the archive would be read while written).
  std::filesystem::path output_directory;
  std::optional<std::int64_t> latest_time;  // seconds since 1970
  bool access_times = true;
  bool creation_times = true;
};

// Why an input was left out, or refused for a Windows self-extractor.
enum class omission : std::uint8_t {
  unreadable,
  reparse_point,  // on Windows a junction, or another that is no symbolic link
  device,
  named_pipe,
  socket,
  other_kind,
  too_large,
  time_out_of_range,
  unstorable_name,
  refused_name,
  windows_name,
  case_collision,
  repeated_name,
  link_loop,
  replaced,  // by another file, or something else, once looked at
};

struct source_notice {
  std::string source;  // the path on disk as the user named it (native form)
  std::string text;    // what happened to it
  // Left out (a warning), or refused for Windows (an error); nothing for a
  // time left unrecorded or a PATH that cannot be recorded at all.
  std::optional<omission> reason;
  // What could not be done to the source ("read"), when `text` is only the
  // system's reason.
  std::string action;
};

struct source_tree {
  std::vector<writer_entry> entries;
  // The bytes of each entry's data as the walk found them, for progress.
  std::vector<std::uint64_t> sizes;
  std::vector<source_notice> warnings;  // left out, or a time left unrecorded
  // A PATH that cannot be recorded at all, a name refused for Windows, a
  // link that leads to the output's directory: nothing is to be written.
  std::vector<source_notice> errors;
};

source_tree collect_sources(const std::vector<std::string>& paths,
                            const source_tree_options& options);

// The warnings for the entries of `tree` that the writer left out, their
// sources no longer what the walk saw, worded as the walk's own.
std::vector<source_notice> left_out_notices(const source_tree& tree,
                                            const std::vector<left_out_entry>& left_out);

// "3 inputs left out: 2 symbolic links, 1 named pipe": what the notices
// with a reason count, by reason; empty when none has one.
std::string left_out_summary(const std::vector<source_notice>& notices);

// The PATH that is the file at `output` or a directory holding it, each
// taken where its links lead, and whether it is the file itself; nothing
// when no PATH would read the output. The PATH is named as the user would
// name it from the current directory: as given, or below `directory` when
// relative.
struct output_overlap {
  std::string path;
  bool is_output = false;
};
std::optional<output_overlap> find_output_among_paths(const std::string& output,
                                                      const std::vector<std::string>& paths,
                                                      const std::string& directory,
                                                      bool follow_links);

}  // namespace vorn
