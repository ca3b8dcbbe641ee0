#pragma once
// vorn list --json: the archive and the entries listed, as one JSON
// document (tool/json_writer.hpp), one entry a line:
//   {"archive": "out.sfx", "layout": "current", "codeset": "utf8", "stub": "intact",
//    "entries": [{"name": "docs/a.txt", "directory": false, "size": 5, ...}, ...]}
// Names have '/' between components and no '/' at the end. Every entry has
// "name", "directory" and "modified"; files "size", "packed_size",
// "method" and "crc32" (8 hexadecimal digits) too; "accessed", "created",
// "attributes" and "permissions" (4 octal digits) where the entry records
// them, and a link's "link", its target. Times are ISO 8601 in UTC.
// "stub" is "none" for a plain archive, else "intact" or "damaged". An
// archive that holds a command to run after extracting gives it as
// "command", and "temporary" says whether it extracts into a temporary
// directory.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.hpp"

namespace vorn {

// "2023-11-14T22:13:20Z".
std::string iso_utc_time(std::int32_t seconds);

// `archive_name` as typed (native form). `link_targets` holds each entry's
// target where it is a link whose target could be read (empty otherwise,
// or altogether).
std::string json_listing(const archive_handle& handle, const std::string& archive_name,
                         bool stub_damaged, const std::vector<entry_record>& entries,
                         const std::vector<std::string>& link_targets = {});

}  // namespace vorn
