#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "archive/safe_path.hpp"
#include "platform/file.hpp"
#include "platform/metadata.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"

namespace vorn {

namespace {

class extraction {
 public:
  extraction(archive_handle& handle, std::string target, verbosity talk)
      : handle_(handle), target_(std::move(target)), links_(target_), talk_(talk) {}

  // True when the entry was written, or its directory was already there.
  bool extract(const entry_record& entry) {
    const std::string relative = path_join(entry.dir, entry.name);
    // The self-extractor's own checks, before anything touches the disk for this entry.
    if (!is_safe_entry_path(relative) || links_.leads_through_link(relative)) {
      report_failure(console_name(relative), "Unsafe path refused.");
      return false;
    }
    const std::string target_path = path_join(target_, relative);
    file_status status;
    const bool is_link = is_symbolic_link(target_path);
    const bool exists = is_link || stat_path(target_path, status) == 0;
    if (entry.is_dir != 0 && exists && !is_link && (status.mode & MODE_DIRECTORY) != 0) {
      return written(entry);
    }
    if (exists) {
      report_failure(console_name(target_path), "already exists; not overwritten");
      return false;
    }
    if (!entry.dir.empty() && !make_dirs(path_join(target_, entry.dir))) {
      report_failure(console_name(path_join(target_, entry.dir)), result_message(ERR_CANT_WRITE));
      return false;
    }
    const int result = arc_extract(&handle_, entry, target_path, nullptr, nullptr);
    if (result != OK) {
      report_failure(console_name(target_path), result_message(result));
      return false;
    }
    if (entry.is_dir != 0) made_directories_.emplace_back(target_path, &entry);
    return written(entry);
  }

  // The directories made get their times and exact permission bits once
  // everything is written into them, the deepest first.
  void finish_directories() {
    for (auto it = made_directories_.rbegin(); it != made_directories_.rend(); ++it) {
      const entry_record& entry = *it->second;
      set_directory_metadata(it->first,
                             (entry.ext_flags & HAS_PERMISSIONS) ? &entry.permissions : nullptr,
                             &entry.mtime);
    }
  }

 private:
  bool written(const entry_record& entry) const {
    if (talk_ == verbosity::verbose) std::printf("%s\n", entry_display_name(entry).c_str());
    return true;
  }

  archive_handle& handle_;
  std::string target_;
  link_check links_;
  verbosity talk_;
  std::vector<std::pair<std::string, const entry_record*>> made_directories_;
};

}  // namespace

int run_extract_command(const tool_options& options) {
  opened_archive archive(options.archive);
  archive_handle* handle = archive.handle();
  if (handle == nullptr) return EXIT_FAILED;
  const std::string target = from_native(options.target_directory);
  if (!handle->entries.empty() && !make_dirs(target)) {
    report_failure(options.target_directory, result_message(ERR_CANT_WRITE));
    return EXIT_FAILED;
  }
  extraction run(*handle, target, options.talk);
  std::size_t failed = 0;
  for (const entry_record& entry : handle->entries) {
    if (!run.extract(entry)) ++failed;
  }
  run.finish_directories();
  if (options.talk != verbosity::quiet) {
    const std::size_t count = handle->entries.size() - failed;
    std::printf("%s: %zu %s extracted into %s", without_control_bytes(options.archive).c_str(),
                count, count == 1 ? "entry" : "entries",
                target.empty() ? "." : without_control_bytes(options.target_directory).c_str());
    if (failed != 0) std::printf(", %zu failed", failed);
    std::printf("\n");
  }
  return failed == 0 && !archive.stub_damaged() ? EXIT_OK : EXIT_FAILED;
}

}  // namespace vorn
