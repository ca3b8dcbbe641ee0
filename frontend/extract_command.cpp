#include "frontend/extract_command.hpp"

#include <cstdint>
#include <cstdio>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"
#include "frontend/overwrite_question.hpp"
#include "frontend/progress.hpp"
#include "frontend/report_error.hpp"
#include "platform/file.hpp"
#include "platform/paths.hpp"

namespace vorn {

namespace {

constexpr int PROBE_NAME_COUNT = 1000;

bool exists_as_file(const std::string& path) {
  file_status status;
  return stat_path(path, status) == 0 && (status.mode & MODE_DIRECTORY) == 0;
}

}  // namespace

bool check_free_space(const std::string& target_directory, const archive_handle& handle) {
  std::uint64_t total = 0;
  for (const entry_record& entry : handle.entries) total += entry.original_size;

  file_handle probe;
  std::string probe_path;
  for (int number = 0; number < PROBE_NAME_COUNT && !probe.is_open(); ++number) {
    probe_path = path_join(target_directory, "chkspc" + std::to_string(number));
    file_status status;
    if (stat_path(probe_path, status) == 0) continue;
    // Exclusive: a name that appeared meanwhile, or a dangling link, is
    // passed over rather than followed or truncated.
    probe.open(probe_path, OPEN_BINARY | OPEN_CREATE | OPEN_TRUNCATE | OPEN_EXCLUSIVE |
                               OPEN_READ_WRITE,
               SHARE_DENY_READ_WRITE, PERMISSION_READ_WRITE);
  }
  if (!probe.is_open()) return false;
  const bool room = probe.can_extend(total);
  probe.close();
  remove_file(probe_path);
  return room;
}

bool cmd_extract(archive_handle& handle, const command_options& options) {
  const std::string target = options.has_dir ? options.dir : std::string();
  if (handle.entries.empty()) return true;
  make_dirs(target);  // a failure shows in the probe or in the entries
  if (!options.force && !check_free_space(target, handle)) {
    report_error(ERR_DISK_FULL, target.empty() ? ".\\" : target);
    return false;
  }

  overwrite_question question(options.yes_all);
  link_check links(target);
  int last_result = OK;
  for (const entry_record& entry : handle.entries) {
    if (last_result != OK && (!options.force || last_result == ERR_CORRUPT ||
                              last_result == ERR_NO_MEMORY)) {
      break;
    }
    const std::string entry_path = path_join(entry.dir, entry.name);
    const std::string relative = options.keep_paths ? entry_path : entry.name;
    // Checked before anything is created for this entry.
    if (!is_safe_entry_path(relative) || links.leads_through_link(relative)) {
      report_error(OK, without_control_bytes(entry_path) + ": Unsafe path refused.");
      last_result = ERR_PERMISSION;
      continue;
    }
    const std::string target_path = path_join(target, relative);
    if (options.keep_paths && !entry.dir.empty() && !make_dirs(path_join(target, entry.dir))) {
      report_error(ERR_CANT_WRITE, entry.dir);
      last_result = ERR_CANT_WRITE;
      continue;
    }
    if (exists_as_file(target_path) && !question.allows_overwrite(entry_path)) continue;

    std::string display = console_name(relative);
    last_result = arc_extract(&handle, entry, target_path,
                              options.quiet ? nullptr : unpack_progress, display.data());
    if (last_result != OK) {
      report_error(last_result, target_path);
    } else if (!options.quiet) {
      std::putchar('\n');
    }
  }
  return last_result == OK;
}

}  // namespace vorn
