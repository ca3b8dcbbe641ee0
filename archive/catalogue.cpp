#include "archive/catalogue.hpp"

#include <cstdint>

#include "archive/current_layout.hpp"
#include "archive/header_reader.hpp"
#include "archive/legacy_layout.hpp"
#include "archive/locate.hpp"

namespace vorn {

bool read_catalogue(archive_handle& handle) {
  header_reader reader(handle.file);
  handle.archive_offset =
      locate_archive(reader, handle.legacy, handle.trailer_offset, handle.archive_end);
  const bool stub_ok =
      handle.archive_offset == 0 ||
      verify_stub_crc(reader, static_cast<std::uint32_t>(handle.archive_offset));
  if (handle.legacy) {
    read_legacy_catalogue(handle, reader);
  } else {
    read_current_catalogue(handle, reader);
  }
  return stub_ok;
}

}  // namespace vorn
