#include <cstdio>
#include <vector>

#include "archive/console_name.hpp"
#include "archive/extraction.hpp"
#include "archive/result_code.hpp"
#include "platform/paths.hpp"
#include "platform/text.hpp"
#include "tool/entry_listing.hpp"
#include "tool/opened_archive.hpp"
#include "tool/read_commands.hpp"
#include "tool/report.hpp"

namespace vorn {

namespace {

class extraction_run {
 public:
  extraction_run(archive_handle& handle, std::string target, verbosity talk)
      : step_(handle, target), target_(std::move(target)), talk_(talk) {}

  // True when the entry was written, or its directory was already there.
  bool extract(const entry_record& entry) {
    const destination found = step_.prepare(entry, true);
    if (found == destination::refused) {
      report_failure(console_name(step_.relative()), "Unsafe path refused.");
      return false;
    }
    if (found == destination::directory_failed) {
      report_failure(console_name(path_join(target_, entry.dir)), result_message(ERR_CANT_WRITE));
      return false;
    }
    const std::string target_path = path_join(target_, step_.relative());
    if (entry.is_dir != 0 && found == destination::directory && !step_.link_at_name()) {
      return written(entry);
    }
    if (found != destination::free) {
      report_failure(console_name(target_path), "already exists; not overwritten");
      return false;
    }
    const int result = step_.extract(entry, nullptr, nullptr);
    if (result != OK) {
      report_failure(console_name(target_path), result_message(result));
      return false;
    }
    if (entry.is_dir != 0) made_directories_.push_back(&entry);
    return written(entry);
  }

  // The directories made get their times and exact permission bits once
  // everything is written into them, the deepest first.
  void finish_directories() {
    for (auto it = made_directories_.rbegin(); it != made_directories_.rend(); ++it) {
      step_.restore_directory(**it);
    }
  }

 private:
  bool written(const entry_record& entry) const {
    if (talk_ == verbosity::verbose) std::printf("%s\n", entry_display_name(entry).c_str());
    return true;
  }

  extraction step_;
  std::string target_;
  verbosity talk_;
  std::vector<const entry_record*> made_directories_;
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
  extraction_run run(*handle, target, options.talk);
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
