/*
 * Reads small entries one after another into one buffer and compresses that as a single frame,
 * noting where each member's bytes start and their CRC. run clears the data, size and failure
 * flags of an earlier run, so work_alone can repeat a void one. A want of memory is noted there
 * and thrown again by members().
 */
#include "archive/writing/group_job.hpp"

#include <cerrno>
#include <new>
#include <span>
#include <stdexcept>
#include <string>

#include "archive/writing/source_reader.hpp"
#include "archive/writing/writer_error.hpp"
#include "codec/crc32.hpp"
#include "codec/zstd_encoder.hpp"

namespace vorn {

const std::vector<group_job::member>& group_job::members() const {
  if (short_of_memory_) throw std::bad_alloc();
  return members_;
}

void group_job::run(unsigned) {
  data_.clear();
  original_size_ = 0;
  short_of_memory_ = lacked_descriptor_ = false;
  try {
    std::vector<std::uint8_t> bytes;
    std::string buffer;
    for (member& each : members_) {
      each.held = false;
      std::string_view read;
      try {
        const source_reader source(*each.entry);
        // A byte more than planned tells a source that grew.
        read = source.read_at(buffer, static_cast<std::size_t>(each.planned) + 1, 0);
      } catch (const writer_error& error) {
        if (!alone_ && error.fault() == writer_fault::read_failed && error.error_number() == EMFILE) {
          // original_size_ is still 0 here, so holds_any() is false whatever was read before.
          lacked_descriptor_ = true;
          return;
        }
        continue;
      } catch (const std::runtime_error&) {
        continue;  // read again at its turn, which reports what went wrong
      }
      if (read.size() != each.planned) continue;
      each.held = true;
      // Taken before the insert: held members of 10 and 20 bytes start at 0 and 10.
      each.offset = static_cast<std::uint32_t>(bytes.size());
      each.crc = crc32_of(read.data(), static_cast<std::uint32_t>(read.size()));
      bytes.insert(bytes.end(), read.begin(), read.end());
    }
    original_size_ = static_cast<std::uint32_t>(bytes.size());
    if (bytes.empty()) return;
    crc_ = crc32_of(bytes.data(), original_size_);
    zstd_encoder(level_).encode_group(std::span<const std::uint8_t>(bytes), data_);
    method_ = METHOD_ZSTD;
    // A tie is stored plain too, which spares the decoding. The size and CRC are taken above,
    // before bytes is moved away.
    if (data_.size() >= bytes.size()) {
      data_ = std::move(bytes);
      method_ = METHOD_STORED;
    }
  } catch (const std::bad_alloc&) {
    data_ = {};
    short_of_memory_ = true;
  }
}

}  // namespace vorn
