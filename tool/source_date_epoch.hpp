#pragma once
// SOURCE_DATE_EPOCH, the environment variable by which reproducible builds
// fix the time of what they make: a whole number of seconds since 1970 UTC.
// vorn records no time later than it.

#include <cstdint>
#include <optional>

namespace vorn {

// The latest time to record, from the variable's value (null when it is not
// set; an empty value counts as not set). False for any other value that is
// not a number of decimal digits within 64 bits.
bool parse_source_date_epoch(const char* value, std::optional<std::int64_t>& latest_time);

}  // namespace vorn
