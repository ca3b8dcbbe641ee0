#include "platform/local_time.hpp"

#include <time.h>

namespace vorn {

// localtime looks the zone's file up again on every call, a system call per
// entry of a listing. localtime_r need not read it at all, so it is read once
// here, at the first conversion.
bool to_local_time(std::time_t seconds, std::tm& out) {
  [[maybe_unused]] static const bool zone_read = (::tzset(), true);
  return ::localtime_r(&seconds, &out) != nullptr;
}

}  // namespace vorn
