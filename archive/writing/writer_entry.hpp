#pragma once
// What the archive writer (archive/writing/writer) is asked to write: the
// entries, each described by its path, data or source file, times and
// attributes, and the options that hold for the whole archive.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/writing/zstd_levels.hpp"
#include "codec/codec.hpp"
#include "codec/vor_encoder.hpp"
#include "platform/source_status.hpp"
#include "platform/text.hpp"

namespace vorn {

enum class method_policy : std::uint8_t {
  smallest,  // the options' compression, or stored (method 0) when it does not come out smaller
  stored,    // method 0 always
  vor,       // method 6 always, even when larger (for tests of the decoder)
};

// What a caller saw of a source file when it chose it, such as a walk of
// the tree that checked its kind and size.
struct source_seen {
  source_identity identity;  // the file read must still be this one
  std::uint64_t size = 0;    // taken as the size planned, without looking again
  bool through_links = false;  // whether a link at the last component is followed
};

// One entry to write; made by file_entry, source_entry or directory_entry,
// with the optional fields set by the with_ functions or directly.
struct writer_entry {
  // UTF-8 with '\' between components: "d\e\a.txt" is the file a.txt in the
  // directory d\e; for a directory entry, the directory's full path.
  std::string path;
  bool is_dir = false;
  // A symbolic link: `bytes` hold its target (UTF-8, '/' between components).
  bool is_link = false;
  // The data: `bytes`, or, when `source_file` is set (an internal path), that
  // file's contents, read when the entry is written. A directory has neither.
  std::string bytes;
  std::string source_file;
  // Without it, the source is found by its path, links followed, and looked
  // at when the entry is planned.
  std::optional<source_seen> seen;
  std::int32_t mtime = 0;  // seconds since 1970 UTC, like the optional times
  std::optional<std::int32_t> ctime;
  std::optional<std::int32_t> atime;
  std::optional<std::uint32_t> attributes;  // the platform's attribute bits
  std::optional<std::uint16_t> permissions;  // POSIX permission bits, 0777 at most
  std::string text;                         // stored as an EXT_TEXT record when not empty
  std::optional<method_policy> method;      // the writer_options' method when unset

  writer_entry& with_ctime(std::int32_t time);
  writer_entry& with_atime(std::int32_t time);
  writer_entry& with_attributes(std::uint32_t bits);
  writer_entry& with_permissions(std::uint16_t bits);
  writer_entry& with_text(std::string value);
  writer_entry& with_method(method_policy policy);
};

writer_entry file_entry(std::string path, std::string bytes, std::int32_t mtime = 0);
writer_entry source_entry(std::string path, std::string source_file, std::int32_t mtime = 0);
writer_entry directory_entry(std::string path, std::int32_t mtime = 0);
writer_entry link_entry(std::string path, std::string target, std::int32_t mtime = 0);

// Called with the data bytes consumed so far and the total of all entries,
// once before the first entry and after every chunk.
using write_progress_fn = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct writer_options {
  std::uint8_t codeset = CODESET_UTF8;  // 1, 2, 17 or 18, for every text
  method_policy method = method_policy::smallest;
  unsigned threads = 1;      // encoding threads (0 counts as 1); the bytes do not depend on it
  // What `smallest` compresses with: METHOD_VOR or METHOD_ZSTD.
  std::uint8_t compression = METHOD_VOR;
  vor_level level = vor_level::greedy;  // how hard VOR encoding works
  zstd_settings zstd = zstd_level(DEFAULT_LEVEL);  // and zstd's
  std::string archive_text;  // stored in the archive header when not empty
  // The command a self-extractor runs after extracting (UTF-8), recorded in
  // the archive header when not empty, with the choice of a temporary target.
  std::string run_command;
  bool run_in_temporary = false;
  write_progress_fn progress;
};

}  // namespace vorn
