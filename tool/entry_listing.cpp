#include "tool/entry_listing.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "archive/console_name.hpp"
#include "platform/local_time.hpp"
#include "platform/paths.hpp"

namespace vorn {

namespace {

std::string counted(std::size_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// The attribute bits count only when the entry's flags say that it carries them.
bool is_read_only(const entry_record& entry) {
  return (entry.ext_flags & HAS_ATTRIBUTES) != 0 && (entry.attributes & ATTRIBUTE_READ_ONLY) != 0;
}

}  // namespace

std::string method_name(std::uint8_t method) {
  if (method == METHOD_STORED) return "stored";
  if (method == METHOD_VOR) return "vor";
  if (method == METHOD_ZSTD) return "zstd";
  if (method == METHOD_GROUPED) return "group";
  std::string name = "m";
  name += std::to_string(method);
  return name;
}

std::string entry_display_name(const entry_record& entry) {
  const std::string path = path_join(entry.dir, entry.name);
  // The separator is added before the conversion, so console_name sees it along with the rest of
  // the path.
  return console_name(entry.is_dir != 0 ? path + "\\" : path);
}

std::string link_display(const std::string& target) {
  std::string internal = target;
  std::replace(internal.begin(), internal.end(), '/', '\\');
  return " -> " + console_name(internal);
}

std::string format_local_time(std::int32_t seconds) {
  const std::time_t time = seconds;
  std::tm local{};
  // The placeholder is 19 characters wide, like a real time, so the columns after it stay aligned.
  if (!to_local_time(time, local)) return "---------- --:--:--";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

listing_layout verbose_layout(const std::vector<entry_record>& entries) {
  const bool modes = std::any_of(entries.begin(), entries.end(), [](const entry_record& entry) {
    return (entry.ext_flags & HAS_PERMISSIONS) != 0;
  });
  return modes ? listing_layout::verbose_with_modes : listing_layout::verbose;
}

std::string mode_text(const entry_record& entry) {
  if ((entry.ext_flags & HAS_PERMISSIONS) == 0) return {};
  std::string text = entry.is_link ? "l" : entry.is_dir ? "d" : "-";
  for (int shift = 6; shift >= 0; shift -= 3) {
    const unsigned bits = (entry.permissions >> shift) & 07u;
    text += (bits & 4u) != 0 ? 'r' : '-';
    text += (bits & 2u) != 0 ? 'w' : '-';
    text += (bits & 1u) != 0 ? 'x' : '-';
  }
  return text;
}

std::string listing_heading(listing_layout layout) {
  switch (layout) {
    case listing_layout::brief: return "      Size  Modified             Name\n";
    case listing_layout::verbose:
      return "      Size      Packed  Method  CRC-32    Attr  Modified             Name\n";
    case listing_layout::verbose_with_modes: break;
  }
  return "      Size      Packed  Method  CRC-32    Attr  Mode        Modified             Name\n";
}

std::string listing_line(const entry_record& entry, listing_layout layout,
                         const std::string& shown_target) {
  const bool is_dir = entry.is_dir != 0;
  char size[24] = "";
  if (!is_dir) std::snprintf(size, sizeof size, "%u", entry.original_size);
  const std::string modified = format_local_time(entry.mtime);
  const std::string name = entry_display_name(entry) + shown_target;
  char line[160];
  if (layout == listing_layout::brief) {
    std::snprintf(line, sizeof line, "%10s  %-19s  ", size, modified.c_str());
    return line + name + "\n";
  }
  char packed[24] = "";
  char crc[16] = "";
  std::string method;
  if (!is_dir) {
    std::snprintf(packed, sizeof packed, "%u", entry.compressed_size);
    std::snprintf(crc, sizeof crc, "%08X", entry.crc);
    method = method_name(entry.method);
  }
  std::snprintf(line, sizeof line, "%10s  %10s  %-6s  %-8s  %-4s  ", size, packed, method.c_str(),
                crc, is_read_only(entry) ? "R" : "-");
  std::string text = line;
  if (layout == listing_layout::verbose_with_modes) {
    std::snprintf(line, sizeof line, "%-10s  ", mode_text(entry).c_str());
    text += line;
  }
  return text + modified + "  " + name + "\n";
}

std::string listing_totals(const std::vector<entry_record>& entries, listing_layout layout) {
  std::uint64_t original = 0;
  std::uint64_t compressed = 0;
  std::size_t files = 0;
  for (const entry_record& entry : entries) {
    original += entry.original_size;
    compressed += entry.compressed_size;
    if (entry.is_dir == 0) ++files;
  }
  const std::string count = counted(files, "file", "files") + ", " +
                            counted(entries.size() - files, "directory", "directories");
  char line[160];
  if (layout == listing_layout::brief) {
    std::snprintf(line, sizeof line, "%10llu  %-19s  ", static_cast<unsigned long long>(original), "");
    return line + count + "\n";
  }
  std::snprintf(line, sizeof line, "%10llu  %10llu  %-6s  %-8s  %-4s  %-19s  ",
                static_cast<unsigned long long>(original),
                static_cast<unsigned long long>(compressed), "", "", "", "");
  const std::string mode_column = layout == listing_layout::verbose_with_modes ? "            " : "";
  return line + mode_column + count + "\n";
}

}  // namespace vorn
