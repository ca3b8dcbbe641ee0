/*
 * Maps a method number to its codec operations and, separately, to a bound on its decoded size.
 * The lookup scans a constant table, while the bound comes from a switch. A method added to the
 * table alone would be found but have no bound.
 */
#include "codec/methods.hpp"

#include <array>
#include <limits>

#include "codec/grouped.hpp"
#include "codec/stored.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/vor_stream.hpp"
#include "codec/zstd_decoder.hpp"

namespace vorn {
namespace {

struct method_entry {
  std::uint8_t method;
  codec_ops ops;
};

constexpr std::array<method_entry, 4> methods = {{
    {METHOD_STORED, {stored_create, stored_destroy, stored_run}},
    {METHOD_VOR, VOR_OPS},
    {METHOD_ZSTD, ZSTD_OPS},
    {METHOD_GROUPED, GROUPED_OPS},
}};

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const codec_ops* find_codec_ops(std::uint8_t method) {
  for (const auto& entry : methods) {
    if (entry.method == method) return &entry.ops;
  }
  return nullptr;
}

std::uint64_t most_decoded_size(std::uint8_t method, std::uint32_t compressed_size) {
  switch (method) {
    case METHOD_STORED: return compressed_size;
    case METHOD_VOR: return vor_most_decoded_size(compressed_size);
    case METHOD_ZSTD: return zstd_most_decoded_size(compressed_size);
    // Its bytes are all in its group: data of its own are damage.
    case METHOD_GROUPED: return compressed_size == 0 ? GROUP_SIZE_LIMIT : 0;
    default: return std::numeric_limits<std::uint64_t>::max();
  }
}

}  // namespace vorn
