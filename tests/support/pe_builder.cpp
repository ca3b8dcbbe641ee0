/*
 * Builds stubs with just enough PE header for a reader to find its way, and later applies the
 * changes that signing makes to a file. The offset functions derive each position from the shape
 * alone, so the same shape must be passed for building and for signing. Header fields are
 * little-endian and are written through the bounds-checked setters.
 */
#include "tests/support/pe_builder.hpp"

#include <algorithm>
#include <stdexcept>

#include "tests/support/image_edit.hpp"

namespace vorn::testing {
namespace {

constexpr std::size_t COFF_HEADER_SIZE = 20;
constexpr std::size_t DIRECTORY_ENTRIES = 16;

std::size_t optional_header_offset(const pe_stub_shape& shape) {
  // The 4 bytes are the "PE\0\0" signature in front of the COFF header.
  return shape.pe_offset + 4 + COFF_HEADER_SIZE;
}

// Where the data directory begins in the optional header.
std::size_t directory_offset(const pe_stub_shape& shape) {
  return optional_header_offset(shape) + (shape.pe32_plus ? 112 : 96);
}

std::size_t optional_header_size(const pe_stub_shape& shape) {
  // Each directory entry is 8 bytes, which gives 224 bytes for PE32 and 240 for PE32+.
  return (shape.pe32_plus ? 112 : 96) + DIRECTORY_ENTRIES * 8;
}

}  // namespace

std::string pe_stub(const pe_stub_shape& shape) {
  // With the default shape this is 128 + 24 + 224 = 376.
  const std::size_t headers_end = optional_header_offset(shape) + optional_header_size(shape);
  if (shape.size < headers_end) throw std::invalid_argument("a stub too small for its headers");
  std::string stub(shape.size, '\0');
  // The filler runs from 1 to 251, so it cannot be mistaken for zero padding.
  for (std::size_t i = 0; i < stub.size(); ++i) stub[i] = static_cast<char>(i % 251 + 1);
  std::fill(stub.begin(), stub.begin() + static_cast<std::ptrdiff_t>(headers_end), '\0');
  stub[0] = 'M';
  stub[1] = 'Z';
  set_le32(stub, 0x3C, shape.pe_offset);
  // The explicit length keeps the two NULs, at which a plain literal would end.
  stub.replace(shape.pe_offset, 4, std::string("PE\0\0", 4));
  const std::size_t coff = shape.pe_offset + 4;
  set_le16(stub, coff, shape.pe32_plus ? 0x8664 : 0x14C);  // the machine: x86-64 or x86
  set_le16(stub, coff + 16, static_cast<std::uint16_t>(optional_header_size(shape)));
  const std::size_t optional = optional_header_offset(shape);
  set_le16(stub, optional, shape.pe32_plus ? 0x20B : 0x10B);
  set_le32(stub, optional + 64, shape.checksum);
  // The entry count is the field directly before the directory.
  set_le32(stub, directory_offset(shape) - 4, DIRECTORY_ENTRIES);
  return stub;
}

std::size_t pe_checksum_offset(const pe_stub_shape& shape) {
  return optional_header_offset(shape) + 64;
}

std::size_t pe_certificate_entry_offset(const pe_stub_shape& shape) {
  // The certificate table is entry 4 of the directory, with its position first and its size 4
  // bytes later.
  return directory_offset(shape) + 4 * 8;
}

std::size_t sign_pe_image(std::string& image, const pe_stub_shape& shape, std::string_view table,
                          std::uint32_t checksum) {
  // The outer remainder turns 8 into 0 for an aligned image: 2050 bytes need 6 more, 2048 need
  // none.
  const std::size_t padding = (8 - image.size() % 8) % 8;
  image.append(padding, '\0');
  // Taken after the padding and before the table is appended, so it is the table's own file
  // offset.
  const std::size_t position = image.size();
  image += table;
  set_le32(image, pe_certificate_entry_offset(shape), static_cast<std::uint32_t>(position));
  set_le32(image, pe_certificate_entry_offset(shape) + 4, static_cast<std::uint32_t>(table.size()));
  set_le32(image, pe_checksum_offset(shape), checksum);
  return padding;
}

}  // namespace vorn::testing
