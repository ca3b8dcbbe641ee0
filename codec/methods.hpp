#pragma once
// The method table: the operations of each method this system decodes.

#include <cstdint>

#include "codec/codec.hpp"

namespace vorn {

// The operations of `method`, or null for a method this system cannot decode.
const codec_ops* find_codec_ops(std::uint8_t method);

// The most bytes `compressed_size` bytes of data can decode to under
// `method`: as many as they are when stored; no bound for a method this
// system cannot decode.
std::uint64_t most_decoded_size(std::uint8_t method, std::uint32_t compressed_size);

}  // namespace vorn
