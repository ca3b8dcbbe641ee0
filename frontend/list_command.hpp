#pragma once

#include <cstdint>
#include <string>

#include "archive/archive.hpp"
#include "frontend/command_options.hpp"

namespace vorn {

// Prints the catalogue, brief or verbose, and a totals line; always true.
bool cmd_list(archive_handle& handle, const command_options& options);

// Local calendar time, "YYYY/MM/DD" (10 characters) or "YYYY/MM/DD hh:mm:ss"
// (19). A time the conversion cannot represent prints as dashes of the same
// width: every negative time, and any time whose local date lies before
// 1970, so that both platforms print the same.
std::string format_date(std::int32_t time, bool date_only);

std::string format_u64(std::uint64_t value);

// compressed * 100 / original in double precision (100 for an original size
// of 0), rounded to one decimal as "%6.1f" rounds it, in six columns.
std::string format_entry_rate(std::uint32_t compressed, std::uint32_t original);

// compressed * 1000 / original in whole per mille (1000 for an original
// total of 0), shown as a percentage with one decimal in six columns.
std::string format_total_rate(std::uint64_t compressed, std::uint64_t original);

}  // namespace vorn
