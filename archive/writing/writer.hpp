#pragma once
// The archive writer: makes archives of the current layout, the inverse of the
// reader in archive/reading/current_layout. Self-extractors are assembled
// around it by archive/writing/sfx_assembly.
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
// byte is written. The workers read and encode pieces ahead of the one being
// written: an entry of up to 1 MiB whole, a larger one in parts of 1 MiB (whole
// 32,768-byte blocks), folded into the CRC-32 in turn, its header patched once
// the sizes are known. When VOR does not come out smaller than the data, such
// an entry is written again, stored, from a second reading of its source.
// Memory stays bounded whatever the sizes: beside the entries' plans, the
// pieces ahead hold at most 2 MiB read and their encoding for each worker
// (archive/writing/piece_queue), each worker an encoder, and the file
// sink 1 MiB; an entry read again streams through in chunks of 1 MiB a
// thread. The bytes never depend on the number of threads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/writing/byte_sink.hpp"
#include "archive/writing/writer_entry.hpp"
#include "archive/writing/writer_error.hpp"
#include "platform/text.hpp"

namespace vorn {

// An entry left out because its source file was no longer one to read when
// its turn came (archive/writing/source_reader).
struct left_out_entry {
  std::size_t entry = 0;  // its index among the entries given
  source_refusal refusal;
};

// What was written: where the archive starts in its file, every entry as a
// reader lists it (header_pos is the absolute position in the file), and
// the entries left out, in order.
struct written_archive {
  std::uint64_t archive_start = 0;
  std::vector<entry_record> entries;
  std::vector<left_out_entry> left_out;
};

struct archive_image : written_archive {
  std::string bytes;
};

// Throws writer_error when `entry` would be refused: an empty name, data of
// 4 GiB or more (a source file is looked at, not read), a name, directory or
// text the code set cannot hold, permission bits beyond 0777, or a header
// past 65,535 bytes.
void validate_entry(const writer_entry& entry, const writer_options& options);

// Writes the archive at the sink's position, flushing the sink at the end.
// Every entry is checked before anything is written; a writer_error thrown
// later (a failed write, a want of descriptors) leaves the sink partly
// written. An entry whose source file, at its turn, cannot be read or is no
// longer the regular file of under 4 GiB that was seen is left out, and the
// rest written.
written_archive write_archive(byte_sink& sink, const std::vector<writer_entry>& entries,
                              const writer_options& options = {});

archive_image build_archive(const std::vector<writer_entry>& entries,
                            const writer_options& options = {});

// Writes a plain archive to `path` (internal form), replacing any file there
// only once the archive is complete.
written_archive write_archive_file(const std::string& path, const std::vector<writer_entry>& entries,
                                   const writer_options& options = {});

}  // namespace vorn
