#pragma once
// The archive writer: makes archives of the current layout, the inverse of
// the reader in archive/current_layout. Self-extractors are assembled around
// it by archive/sfx_assembly.
//
// Three kinds of caller:
// - tests that want an archive image in memory: build_archive(entries) gives
//   the bytes together with the catalogue a reader must list for them;
// - tests and tools that write to disk: write_archive_file (and
//   write_sfx_file) write under a temporary name and rename at the end, so a
//   failure leaves nothing behind and the destination as it was;
// - the vorn tool, which describes each file or directory from disk by its
//   path (source_file), times and attributes, may check every entry with
//   validate_entry first to skip what cannot be stored, and shows progress.
//
// Entries are written in the order given, their paths as given: nothing is
// normalised, so tests can build hostile names ("..\x"); only what would not
// read back as given is refused, and every entry is checked before the first
// byte is written. Memory stays bounded whatever the sizes: an entry of up to
// 1 MiB is read whole and encoded beside its small neighbours, one per
// thread; a larger one streams through in chunks of whole 32,768-byte blocks
// that the threads share, folded into the CRC-32 on the way, its header
// patched once the sizes are known. When VOR does not come out smaller than
// the data, such an entry is written again, stored, from a second reading of
// its source. The bytes never depend on the number of threads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/byte_sink.hpp"
#include "archive/writer_error.hpp"
#include "codec/vor_encoder.hpp"
#include "platform/text.hpp"

namespace vorn {

enum class method_policy : std::uint8_t {
  smallest,  // VOR (method 6), or stored (method 0) when VOR does not come out smaller
  stored,    // method 0 always
  vor,       // method 6 always, even when larger (for tests of the decoder)
};

// One entry to write; made by file_entry, source_entry or directory_entry,
// with the optional fields set by the with_ functions or directly.
struct writer_entry {
  // UTF-8 with '\' between components: "d\e\a.txt" is the file a.txt in the
  // directory d\e; for a directory entry, the directory's full path.
  std::string path;
  bool is_dir = false;
  // The data: `bytes`, or, when `source_file` is set (an internal path), that
  // file's contents, read when the entry is written. A directory has neither.
  std::string bytes;
  std::string source_file;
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

// Called with the data bytes consumed so far and the total of all entries,
// once before the first entry and after every chunk.
using write_progress_fn = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct writer_options {
  std::uint8_t codeset = CODESET_UTF8;  // 1, 2, 17 or 18, for every text
  method_policy method = method_policy::smallest;
  unsigned threads = 1;      // encoding threads (0 counts as 1); the bytes do not depend on it
  vor_level level = vor_level::greedy;  // how hard VOR encoding works
  std::string archive_text;  // stored in the archive header when not empty
  write_progress_fn progress;
};

// What was written: where the archive starts in its file, and every entry as
// a reader lists it (header_pos is the absolute position in the file).
struct written_archive {
  std::uint64_t archive_start = 0;
  std::vector<entry_record> entries;
};

struct archive_image : written_archive {
  std::string bytes;
};

// Throws writer_error when `entry` would be refused: an empty name, data of
// 4 GiB or more (a source file is looked at, not read), a name, directory or
// text the code set cannot hold, permission bits beyond 0777, or a header
// past 65,535 bytes.
void validate_entry(const writer_entry& entry, const writer_options& options);

// Writes the archive at the sink's position. Every entry is checked before
// anything is written; a writer_error thrown later (a source that cannot be
// read or grew past 4 GiB, a failed write) leaves the sink partly written.
written_archive write_archive(byte_sink& sink, const std::vector<writer_entry>& entries,
                              const writer_options& options = {});

archive_image build_archive(const std::vector<writer_entry>& entries,
                            const writer_options& options = {});

// Writes a plain archive to `path` (internal form), replacing any file there
// only once the archive is complete.
written_archive write_archive_file(const std::string& path, const std::vector<writer_entry>& entries,
                                   const writer_options& options = {});

}  // namespace vorn
