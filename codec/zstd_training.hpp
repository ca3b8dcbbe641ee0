#pragma once
// Making a dictionary for method 7 from samples of the files it will serve:
// zstd's fast cover algorithm with fixed parameters on one thread, so that
// the same samples always give the same dictionary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

// The samples a dictionary learns from, one after another.
struct zstd_samples {
  std::string bytes;
  std::vector<std::size_t> sizes;
};

// A dictionary of at most `capacity` bytes with the id `id`, which frames
// encoded at `level` name; empty where the samples teach nothing (too few,
// too small). Throws std::bad_alloc.
std::string train_zstd_dictionary(const zstd_samples& samples, std::size_t capacity,
                                  std::uint32_t id, int level);

}  // namespace vorn
