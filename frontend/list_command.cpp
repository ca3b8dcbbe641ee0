#include "frontend/list_command.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "archive/console_name.hpp"
#include "frontend/report_error.hpp"
#include "frontend/usage.hpp"
#include "platform/local_time.hpp"
#include "platform/paths.hpp"
#include "platform/print.hpp"

namespace vorn {

namespace {

constexpr char RULE[] =
    "============================================================================\n";
constexpr char SEPARATOR[] =
    "---------------------------------------------------------------------------\n";

// "%.1f" of a value in [0, 2^52), done here so that every C runtime prints
// the same: the exact binary value times ten, rounded to nearest, a tie to
// even, as the C99 formatters round.
std::uint64_t rounded_tenths(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // 53 bits, exact
  const std::uint64_t times_ten = mantissa * 10;  // below 2^57
  const int shift = 53 - exponent;                // value * 10 = times_ten / 2^shift, shift >= 1
  if (shift > 57) return 0;                       // value * 10 below one half
  const std::uint64_t whole = times_ten >> shift;
  const std::uint64_t rest = times_ten - (whole << shift);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((rest > half || (rest == half && whole % 2 == 1)) ? 1 : 0);
}

// A rate in tenths of a percent as "%6.1f" shows it.
std::string format_tenths(std::uint64_t tenths) {
  char text[32];
  format_into(text, sizeof text, "%4s.%u", format_u64(tenths / 10).c_str(),
              static_cast<unsigned>(tenths % 10));
  return text;
}

void print_verbose_entry(const entry_record& entry, const std::string& shown) {
  const std::string date = format_date(entry.mtime, false);
  if (entry.is_dir != 0) {
    print_to(stdout, "  %s\\\n            ---         ---    --- %%   ---       ---  %s\n",
             shown.c_str(), date.c_str());
    return;
  }
  const std::string rate = format_entry_rate(entry.compressed_size, entry.original_size);
  print_to(stdout, "  %s\n%16" PRIu32 "%12" PRIu32 "%s %% %08" PRIX32 "   VOR %s\n", shown.c_str(),
           entry.compressed_size, entry.original_size, rate.c_str(), entry.crc, date.c_str());
}

void print_brief_entry(const entry_record& entry, const std::string& shown) {
  const std::string date = format_date(entry.mtime, true);
  if (entry.is_dir != 0) {
    print_to(stdout, "             ---         ---  %s  %s\\\n", date.c_str(), shown.c_str());
    return;
  }
  print_to(stdout, "%17" PRIu32 "%12" PRIu32 " %s  %s\n", entry.compressed_size,
           entry.original_size, date.c_str(), shown.c_str());
}

// What extraction runs, after what it extracts: a user sees it before
// running the self-extractor.
void list_command(const archive_handle& handle) {
  if (handle.run_command.empty()) return;
  std::fputc('\n', stdout);
  print_command_after_extraction(stdout, handle);
}

// What format_date prints for a time it cannot show: the same width.
std::string unknown_date(bool date_only) {
  return date_only ? "----/--/--" : "----/--/-- --:--:--";
}

}  // namespace

// Every time the runtime converts is shown, a local date before 1970 too
// (the first hours after 1970 UTC, west of it). A negative count is a
// stored time of 2^31 or more, which Windows' runtime refuses; it is
// refused here on every system, so that it prints the same everywhere.
std::string format_date(std::int32_t time, bool date_only) {
  if (time < 0) return unknown_date(date_only);
  const std::time_t seconds = time;
  std::tm local{};
  if (!to_local_time(seconds, local)) return unknown_date(date_only);
  char text[80];  // room for any int fields, so nothing is ever cut
  if (date_only) {
    format_into(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  } else {
    format_into(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  }
  return text;
}

std::string format_u64(std::uint64_t value) { return std::to_string(value); }

std::string format_entry_rate(std::uint32_t compressed, std::uint32_t original) {
  if (original == 0) return format_tenths(1000);
  return format_tenths(
      rounded_tenths(static_cast<double>(compressed) * 100.0 / static_cast<double>(original)));
}

std::string format_total_rate(std::uint64_t compressed, std::uint64_t original) {
  return format_tenths(original == 0 ? 1000 : compressed * 1000 / original);
}

bool cmd_list(archive_handle& handle, const command_options& options) {
  if (handle.entries.empty()) {
    report_error(0, "\nCould not find file in " + without_control_bytes(handle.path));
    list_command(handle);
    return true;
  }
  std::fputs(options.verbose
                 ? "  filename\n      compressed    original    rate   crc-32  method       date"
                   "     time\n"
                 : "       compressed    original       date  filename\n",
             stdout);
  std::fputs(RULE, stdout);
  std::uint64_t count = 0;
  std::uint64_t compressed_total = 0;
  std::uint64_t original_total = 0;
  for (const entry_record& entry : handle.entries) {
    const std::string shown = console_name(path_join(entry.dir, entry.name));
    if (options.verbose) {
      if (count != 0) std::fputs(SEPARATOR, stdout);
      print_verbose_entry(entry, shown);
    } else {
      print_brief_entry(entry, shown);
    }
    ++count;
    compressed_total += entry.compressed_size;
    original_total += entry.original_size;
  }
  std::fputs(RULE, stdout);

  // The date of the self-extractor itself; when its status cannot be had,
  // the line keeps its layout and shows the dashes of an unknown date.
  file_status status;
  const bool known = handle.file.stat(status) == 0;
  const std::string archive_date =
      known ? format_date(status.mtime, !options.verbose) : unknown_date(!options.verbose);
  if (options.verbose) {
    print_to(stdout, "Total%5s files\n%16s%12s%s %%                  %s\n",
             format_u64(count).c_str(), format_u64(compressed_total).c_str(),
             format_u64(original_total).c_str(),
             format_total_rate(compressed_total, original_total).c_str(), archive_date.c_str());
  } else {
    print_to(stdout, "Total: %10s%12s %s%7s files\n", format_u64(compressed_total).c_str(),
             format_u64(original_total).c_str(), archive_date.c_str(), format_u64(count).c_str());
  }
  list_command(handle);
  return true;
}

}  // namespace vorn
