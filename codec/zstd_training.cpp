#include "codec/zstd_training.hpp"

#include <new>

#define ZDICT_STATIC_LINKING_ONLY
#include <zdict.h>
#include <zstd_errors.h>

namespace vorn {
namespace {

// Segments of 1 KiB matched by 8-byte hashes of a 2^18 table: what zstd's
// own tuning finds best on source code and text, at a fraction of its time.
// The table comes zeroed from the system and each of its pages is read
// before it is written, which costs every core the process runs on an
// interrupt: with a table of 1 MiB rather than 4, dictionaries trained
// side by side take about a quarter less time and serve nearly as well.
constexpr unsigned SEGMENT_SIZE = 1024;
constexpr unsigned MATCH_SIZE = 8;
constexpr unsigned TABLE_LOG = 18;
// Leaves out four positions of five when counting segments: a dictionary
// of nearly the same use in a third of the time.
constexpr unsigned ACCELERATION = 5;

}  // namespace

std::string train_zstd_dictionary(const zstd_samples& samples, std::size_t capacity,
                                  std::uint32_t id, int level) {
  std::string dictionary(capacity, '\0');
  ZDICT_fastCover_params_t parameters{};
  parameters.k = SEGMENT_SIZE;
  parameters.d = MATCH_SIZE;
  parameters.f = TABLE_LOG;
  parameters.accel = ACCELERATION;
  parameters.steps = 0;
  parameters.nbThreads = 1;
  parameters.splitPoint = 1.0;
  parameters.zParams.compressionLevel = level;
  parameters.zParams.dictID = id;
  parameters.zParams.notificationLevel = 0;
  const std::size_t size = ZDICT_trainFromBuffer_fastCover(
      dictionary.data(), dictionary.size(), samples.bytes.data(), samples.sizes.data(),
      static_cast<unsigned>(samples.sizes.size()), parameters);
  if (ZDICT_isError(size)) {
    if (ZSTD_getErrorCode(size) == ZSTD_error_memory_allocation) throw std::bad_alloc();
    return {};
  }
  dictionary.resize(size);
  return dictionary;
}

}  // namespace vorn
