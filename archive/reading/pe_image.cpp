#include "archive/reading/pe_image.hpp"

#include <algorithm>

namespace vorn {
namespace {

constexpr std::size_t DOS_NEW_HEADER_FIELD = 0x3C;  // e_lfanew: where "PE\0\0" stands
constexpr std::size_t COFF_HEADER_SIZE = 20;
constexpr std::size_t COFF_OPTIONAL_SIZE_FIELD = 16;
constexpr std::size_t OPTIONAL_CHECKSUM_FIELD = 64;
constexpr std::uint16_t PE32_MAGIC = 0x10B;
constexpr std::uint16_t PE32_PLUS_MAGIC = 0x20B;
// Where the count of data directory entries and the entries stand in the
// optional header, for PE32 and PE32+.
constexpr std::size_t PE32_DIRECTORY_COUNT_FIELD = 92;
constexpr std::size_t PE32_PLUS_DIRECTORY_COUNT_FIELD = 108;
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 8;
constexpr std::uint32_t CERTIFICATE_DIRECTORY = 4;
constexpr std::size_t CHECKSUM_SIZE = 4;

// Little-endian reads from `head`; false when the field does not lie in it.
class header_bytes {
 public:
  explicit header_bytes(std::span<const unsigned char> head) : head_(head) {}

  bool u16(std::uint64_t offset, std::uint16_t& value) const {
    if (!inside(offset, 2)) return false;
    value = static_cast<std::uint16_t>(head_[offset] | head_[offset + 1] << 8);
    return true;
  }
  bool u32(std::uint64_t offset, std::uint32_t& value) const {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    if (!u16(offset, low) || !u16(offset + 2, high)) return false;
    value = static_cast<std::uint32_t>(high) << 16 | low;
    return true;
  }
  bool inside(std::uint64_t offset, std::uint64_t count) const {
    return offset <= head_.size() && count <= head_.size() - offset;
  }

 private:
  std::span<const unsigned char> head_;
};

void clear_range(std::span<unsigned char> bytes, std::uint64_t offset, std::uint64_t count) {
  if (offset >= bytes.size()) return;
  const std::uint64_t end = std::min<std::uint64_t>(offset + count, bytes.size());
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(end), static_cast<unsigned char>(0));
}

}  // namespace

std::optional<pe_signing_fields> find_pe_signing_fields(std::span<const unsigned char> head) {
  const header_bytes bytes(head.first(std::min(head.size(), PE_HEADERS_WINDOW)));
  std::uint16_t dos_magic = 0;
  std::uint32_t pe_offset = 0;
  std::uint32_t pe_signature = 0;
  if (!bytes.u16(0, dos_magic) || dos_magic != 0x5A4D ||  // "MZ"
      !bytes.u32(DOS_NEW_HEADER_FIELD, pe_offset) || !bytes.u32(pe_offset, pe_signature) ||
      pe_signature != 0x00004550) {  // "PE\0\0"
    return std::nullopt;
  }
  const std::uint64_t coff = std::uint64_t{pe_offset} + 4;
  const std::uint64_t optional_header = coff + COFF_HEADER_SIZE;
  std::uint16_t optional_size = 0;
  std::uint16_t optional_magic = 0;
  if (!bytes.u16(coff + COFF_OPTIONAL_SIZE_FIELD, optional_size) ||
      !bytes.u16(optional_header, optional_magic)) {
    return std::nullopt;
  }
  std::uint64_t count_field = 0;
  if (optional_magic == PE32_MAGIC) {
    count_field = PE32_DIRECTORY_COUNT_FIELD;
  } else if (optional_magic == PE32_PLUS_MAGIC) {
    count_field = PE32_PLUS_DIRECTORY_COUNT_FIELD;
  } else {
    return std::nullopt;
  }
  std::uint32_t directory_count = 0;
  if (!bytes.u32(optional_header + count_field, directory_count) ||
      directory_count <= CERTIFICATE_DIRECTORY) {
    return std::nullopt;
  }
  // The entries follow their count; the certificate table's must lie within
  // the optional header as its size declares it.
  const std::uint64_t entry = optional_header + count_field + 4 +
                              CERTIFICATE_DIRECTORY * DIRECTORY_ENTRY_SIZE;
  pe_signing_fields fields;
  if (entry + DIRECTORY_ENTRY_SIZE > optional_header + optional_size ||
      !bytes.u32(entry, fields.certificate_position) ||
      !bytes.u32(entry + 4, fields.certificate_size)) {
    return std::nullopt;
  }
  fields.checksum_offset = static_cast<std::uint32_t>(optional_header + OPTIONAL_CHECKSUM_FIELD);
  fields.certificate_entry_offset = static_cast<std::uint32_t>(entry);
  return fields;
}

void clear_pe_signing_fields(std::span<unsigned char> bytes, const pe_signing_fields& fields) {
  clear_range(bytes, fields.checksum_offset, CHECKSUM_SIZE);
  clear_range(bytes, fields.certificate_entry_offset, DIRECTORY_ENTRY_SIZE);
}

}  // namespace vorn
