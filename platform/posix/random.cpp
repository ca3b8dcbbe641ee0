/*
 * Draws all four bytes in one getentropy call; a failure, real or injected, yields 0.
 */
#include "platform/random.hpp"

#include <unistd.h>

#include "platform/fault_injection.hpp"

namespace vorn {

std::uint32_t system_random() {
  std::uint32_t value = 0;
  if (fault_injection::fail_here("getentropy") || ::getentropy(&value, sizeof value) != 0) return 0;
  return value;
}

}  // namespace vorn
