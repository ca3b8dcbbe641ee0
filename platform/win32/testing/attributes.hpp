#pragma once
// The attribute word of a file, for tests of what extraction leaves.

#include <cstdint>
#include <string>

namespace vorn::testing {

// The attributes of `path` (native form, UTF-8), or 0xFFFFFFFF when it has
// none.
std::uint32_t attributes_of(const std::string& path);

}  // namespace vorn::testing
