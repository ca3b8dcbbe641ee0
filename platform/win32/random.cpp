#include "platform/random.hpp"

// rand_s is declared only on request; it asks the system's generator.
#define _CRT_RAND_S
#include <stdlib.h>

namespace vorn {

std::uint32_t system_random() {
  unsigned int value = 0;
  if (::rand_s(&value) != 0) return 0;
  return value;
}

}  // namespace vorn
