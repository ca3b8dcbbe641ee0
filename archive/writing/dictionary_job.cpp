#include "archive/writing/dictionary_job.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>

#include "archive/writing/source_reader.hpp"
#include "archive/writing/writer_error.hpp"
#include "codec/crc32.hpp"
#include "codec/zstd_training.hpp"

namespace vorn {
namespace {

// Fewer samples than this, or fewer bytes than this many dictionaries'
// worth, teach a dictionary nothing that pays for its room.
constexpr std::size_t FEWEST_SAMPLES = 16;
constexpr std::size_t SAMPLE_BYTES_PER_DICTIONARY_BYTE = 8;
constexpr std::size_t SMALLEST_DICTIONARY = 4096;
// The dictionary's own frames are encoded at least this hard: they are few.
constexpr int LOWEST_DICTIONARY_LEVEL = 9;

void add_sample(zstd_samples& samples, std::string_view bytes) {
  if (bytes.size() < 8) return;  // below zstd's shortest match: nothing to learn
  samples.bytes.append(bytes);
  samples.sizes.push_back(bytes.size());
}

}  // namespace

const zstd_encoding_dictionary* dictionary_job::dictionary() const {
  if (short_of_memory_) throw std::bad_alloc();
  return dictionary_.get();
}

std::uint32_t dictionary_job::original_size() const {
  return dictionary_ ? static_cast<std::uint32_t>(dictionary_->bytes().size()) : 0;
}

void dictionary_job::run(unsigned) {
  dictionary_.reset();
  encoded_.clear();
  short_of_memory_ = lacked_descriptor_ = false;
  try {
    zstd_samples samples;
    std::string buffer;
    for (const writer_entry* entry : entries_) {
      if (!entry->source_file.empty()) {
        try {
          const source_reader source(*entry);
          add_sample(samples, source.read_at(buffer, SAMPLE_SIZE, 0));
        } catch (const writer_error& error) {
          if (!alone_ && error.fault() == writer_fault::read_failed &&
              error.error_number() == EMFILE) {
            lacked_descriptor_ = true;
            return;
          }
        } catch (const std::runtime_error&) {
          // Read again at its turn, which reports what went wrong.
        }
      } else {
        add_sample(samples, std::string_view(entry->bytes).substr(0, SAMPLE_SIZE));
      }
    }
    const std::size_t capacity = std::min(settings_.dictionary_size,
                                          samples.bytes.size() / SAMPLE_BYTES_PER_DICTIONARY_BYTE);
    if (samples.sizes.size() < FEWEST_SAMPLES || capacity < SMALLEST_DICTIONARY) return;
    std::string trained = train_zstd_dictionary(samples, capacity, id_, settings_.level);
    if (trained.empty()) return;
    samples = {};
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(trained.data()), trained.size());
    crc_ = crc32_of(trained.data(), static_cast<std::uint32_t>(trained.size()));
    zstd_encoder(std::max(settings_.level, LOWEST_DICTIONARY_LEVEL)).encode(bytes, nullptr, encoded_);
    dictionary_ = std::make_unique<zstd_encoding_dictionary>(std::move(trained), settings_.level);
  } catch (const std::bad_alloc&) {
    dictionary_.reset();
    short_of_memory_ = true;
  }
}

}  // namespace vorn
