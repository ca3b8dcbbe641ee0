#pragma once
// Numbers from the system's own source of randomness.

#include <cstdint>

namespace vorn {

// A number from the system's random source, or 0 when it has none to give.
std::uint32_t system_random();

}  // namespace vorn
