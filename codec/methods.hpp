#pragma once
// The method table: the operations of each method this system decodes.

#include <cstdint>

#include "codec/codec.hpp"

namespace vorn {

// The operations of `method`, or null for a method this system cannot decode.
const codec_ops* find_codec_ops(std::uint8_t method);

}  // namespace vorn
