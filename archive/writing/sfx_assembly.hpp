#pragma once
// A self-extractor file: the stub (an executable of S bytes), the stub's CRC-32
// (4 bytes, big-endian), the archive, and a trailer of 4 bytes, big-endian,
// holding the archive's start S + 4; the reader finds the archive from the
// trailer and checks the stub against the CRC just before it
// (archive/reading/locate). A 32,768-byte stub puts the archive at 32,772 and
// ends the file with 00 00 80 04. For a Windows (PE) stub the CRC reads the two
// header fields that signing changes as zero (archive/reading/pe_image), so
// that it holds for the file both before and after it is signed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/reading/pe_image.hpp"
#include "archive/writing/byte_sink.hpp"
#include "archive/writing/writer.hpp"

namespace vorn {

// The first bytes of a stub that show whether it is a Windows (PE) image.
inline constexpr std::size_t STUB_HEAD_SIZE = PE_HEADERS_WINDOW;
// True when `head`, a stub's first bytes (STUB_HEAD_SIZE of them where it
// has that many), are the headers of a Windows (PE) image.
bool is_windows_image(std::span<const unsigned char> head);

// The archive's start behind a stub of `stub_size` bytes; writer_error
// (stub_too_large) when it does not fit in 32 bits.
std::uint32_t sfx_archive_start(std::uint64_t stub_size);

// Appends the stub and its CRC to an empty sink and returns the archive's
// start. The stub comes from memory, or is streamed from a file.
std::uint32_t write_sfx_stub(byte_sink& sink, std::string_view stub);
std::uint32_t write_sfx_stub_file(byte_sink& sink, const std::string& stub_path);
// Appends the trailer once the archive is written.
void write_sfx_trailer(byte_sink& sink, std::uint32_t archive_start);

// The self-extractor of a stub and an archive already made (of any layout).
std::string assemble_sfx(std::string_view stub, std::string_view archive);

// A self-extractor made from entries, in memory.
archive_image build_sfx(std::string_view stub, const std::vector<writer_entry>& entries,
                        const writer_options& options = {});

// A self-extractor made from entries and the stub file at `stub_path`
// (internal form), written to an empty sink.
written_archive write_sfx(byte_sink& sink, const std::string& stub_path,
                          const std::vector<writer_entry>& entries,
                          const writer_options& options = {});

// The same on disk, replacing any file at `path` only once it is complete
// (both paths in internal form).
written_archive write_sfx_file(const std::string& path, const std::string& stub_path,
                               const std::vector<writer_entry>& entries,
                               const writer_options& options = {});

}  // namespace vorn
