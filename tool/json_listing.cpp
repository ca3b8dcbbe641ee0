#include "tool/json_listing.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/paths.hpp"
#include "tool/command_line.hpp"
#include "tool/entry_listing.hpp"
#include "tool/json_writer.hpp"

namespace vorn {

namespace {

const char* stub_state(const archive_handle& handle, bool stub_damaged) {
  // At offset 0 nothing stands before the archive, so there is no stub and stub_damaged is not
  // looked at.
  if (handle.archive_offset == 0) return "none";
  return stub_damaged ? "damaged" : "intact";
}

void write_entry(json_writer& json, const entry_record& entry, const std::string& link_target) {
  std::string name = path_join(entry.dir, entry.name);
  std::replace(name.begin(), name.end(), '\\', '/');
  json.begin_object(json_writer::layout::one_line);
  json.key("name").string(name);
  const bool is_dir = entry.is_dir != 0;
  json.key("directory").boolean(is_dir);
  if (!is_dir) {
    json.key("size").number(entry.original_size);
    json.key("packed_size").number(entry.compressed_size);
    json.key("method").string(method_name(entry.method));
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(entry.crc));
    json.key("crc32").string(crc);
  }
  json.key("modified").string(iso_utc_time(entry.mtime));
  if ((entry.ext_flags & HAS_ATIME) != 0) json.key("accessed").string(iso_utc_time(entry.atime));
  if ((entry.ext_flags & HAS_CTIME) != 0) json.key("created").string(iso_utc_time(entry.ctime));
  if ((entry.ext_flags & HAS_ATTRIBUTES) != 0) json.key("attributes").number(entry.attributes);
  if ((entry.ext_flags & HAS_PERMISSIONS) != 0) {
    char bits[8];
    std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(entry.permissions));
    json.key("permissions").string(bits);
  }
  if (entry.is_link != 0 && !link_target.empty()) json.key("link").string(link_target);
  json.end_object();
}

}  // namespace

std::string iso_utc_time(std::int32_t seconds) {
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds{seconds}};
  // Rounds down, not towards zero, so times before 1970 work: -1 falls on 1969-12-31 with 86399
  // seconds left, 23:59:59. For 1700000000 the day is 19675 and 80000 seconds remain, 22:13:20.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string json_listing(const archive_handle& handle, const std::string& archive_name,
                         bool stub_damaged, const std::vector<entry_record>& entries,
                         const std::vector<std::string>& link_targets) {
  json_writer json;
  json.begin_object();
  // The name as typed: its native form is UTF-8 on every system.
  json.key("archive").string(archive_name);
  json.key("layout").string(handle.legacy != 0 ? "legacy" : "current");
  json.key("codeset").string(codeset_name(handle.codeset));
  json.key("stub").string(stub_state(handle, stub_damaged));
  if (!handle.run_command.empty()) {
    json.key("command").string(handle.run_command);
    json.key("temporary").boolean(handle.run_in_temporary);
  }
  json.key("entries").begin_array();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    write_entry(json, entries[i], i < link_targets.size() ? link_targets[i] : std::string());
  }
  json.end_array();
  json.end_object();
  return json.text();
}

}  // namespace vorn
