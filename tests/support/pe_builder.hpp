#pragma once
// Stubs that are Windows (PE) images as far as their headers go, and signing
// as it changes a file, without the cryptography: for the tests of finding
// and checking a signed self-extractor. The offsets are computed here from
// the headers' layout, independently of archive/reading/pe_image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::testing {

struct pe_stub_shape {
  bool pe32_plus = false;        // the optional header of a 64-bit image
  std::uint32_t pe_offset = 0x80;  // e_lfanew: where "PE\0\0" stands
  std::uint32_t checksum = 0;      // the optional header's checksum field
  std::size_t size = 2048;         // the whole stub, filler bytes after the headers
};

// The DOS header, "PE\0\0", a COFF header and an optional header with 16 data
// directory entries (all zero), then filler bytes that are never zero.
std::string pe_stub(const pe_stub_shape& shape = {});

// Where the two fields that signing changes stand in a pe_stub of `shape`.
std::size_t pe_checksum_offset(const pe_stub_shape& shape);
std::size_t pe_certificate_entry_offset(const pe_stub_shape& shape);

// Signs `image` (a pe_stub of `shape` with anything behind it) as
// Authenticode does: zero bytes up to a multiple of 8, then `table` at the
// end, its position and size stored in the certificate entry, and a new
// checksum. Returns how many zero bytes padded the table.
std::size_t sign_pe_image(std::string& image, const pe_stub_shape& shape, std::string_view table,
                          std::uint32_t checksum = 0x0001F00D);

}  // namespace vorn::testing
