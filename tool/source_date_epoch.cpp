#include "tool/source_date_epoch.hpp"

#include <charconv>
#include <cstring>

namespace vorn {

bool parse_source_date_epoch(const char* value, std::optional<std::int64_t>& latest_time) {
  latest_time.reset();
  if (value == nullptr || *value == '\0') return true;
  const char* end = value + std::strlen(value);
  std::int64_t seconds = 0;
  // from_chars takes no sign, no space and no base prefix: digits alone.
  if (*value < '0' || *value > '9') return false;
  const auto [stop, error] = std::from_chars(value, end, seconds);
  if (error != std::errc() || stop != end) return false;
  latest_time = seconds;
  return true;
}

}  // namespace vorn
