#include "platform/local_time.hpp"

namespace vorn {

// The runtime keeps the result in a buffer of the calling thread.
bool to_local_time(std::time_t seconds, std::tm& out) {
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) return false;
  out = *local;
  return true;
}

}  // namespace vorn
