#include "platform/random.hpp"

#include <unistd.h>

namespace vorn {

std::uint32_t system_random() {
  std::uint32_t value = 0;
  if (::getentropy(&value, sizeof value) != 0) return 0;
  return value;
}

}  // namespace vorn
