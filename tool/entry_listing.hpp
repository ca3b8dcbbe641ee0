#pragma once
// The lines vorn prints for catalogue entries: by `vorn list`, and by
// `vorn create` and `vorn sfx` with -v. Times are local, as `ls` shows them.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.hpp"

namespace vorn {

// The entry's path in the native form, ready to print: a directory ends in
// a separator, and control characters show as '?'.
std::string entry_display_name(const entry_record& entry);

// "stored", "vor", or "m" and the number of a method vorn does not know.
std::string method_name(std::uint8_t method);

// "2023-11-14 22:13:20" in local time.
std::string format_local_time(std::int32_t seconds);

// " -> TARGET" for a link's target (UTF-8, '/' between components), in the
// native form, control characters as '?'.
std::string link_display(const std::string& target);

// The columns of a listing: size, time and name; with the packed size,
// method, CRC-32 and read-only attribute too; and with permission bits as
// ls shows them beside these.
enum class listing_layout : std::uint8_t { brief, verbose, verbose_with_modes };

// The verbose layout for `entries`: with modes when any of them records
// permission bits.
listing_layout verbose_layout(const std::vector<entry_record>& entries);

// "drwxr-xr-x", "-rw-r--r--", "lrwxrwxrwx" for the entry's permission bits;
// empty when it records none.
std::string mode_text(const entry_record& entry);

// The column heading, one line per entry and the totals, each with its
// newline. A link's line ends in `shown_target` (link_display).
std::string listing_heading(listing_layout layout);
std::string listing_line(const entry_record& entry, listing_layout layout,
                         const std::string& shown_target = {});
std::string listing_totals(const std::vector<entry_record>& entries, listing_layout layout);

}  // namespace vorn
