#include "frontend/command_after_extraction.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "archive/console_name.hpp"
#include "archive/result_code.hpp"
#include "frontend/extract_command.hpp"
#include "frontend/report_error.hpp"
#include "platform/command.hpp"
#include "platform/directory.hpp"
#include "platform/print.hpp"
#include "platform/temporary_directory.hpp"

namespace vorn {

int extract_and_run(archive_handle* handle, command_options options) {
  temporary_directory temporary;
  if (handle->run_in_temporary && !options.has_dir) {
    if (!temporary.make()) {
      report_error(ERR_CANT_WRITE, temporary_directory::parent_path());
      arc_close(handle);
      return 1;
    }
    options.has_dir = true;
    options.dir = temporary.path();
  }
  const std::string command = handle->run_command;
  const extraction_outcome extracted = extract_entries(*handle, options);
  // Nothing of the archive is open while the command runs: not its file,
  // not the threads that decoded ahead.
  arc_close(handle);
  if (!extracted.succeeded) return 1;
  if (extracted.file_kept) {
    report_native(command, "Not run, as a file already there was kept.");
    return 1;
  }
  print_to(stdout, "\nRunning : %s\n", without_control_bytes(command).c_str());
  std::fflush(stdout);
  directory_handle target;
  const int status = target.open(options.has_dir ? options.dir : std::string())
                         ? run_command_line(command, options.command_arguments, target)
                         : -1;
  if (status != -1) return status;
  const char* message = nullptr;
  arc_error_text(&message, open_error_code(errno));
  report_native(command, message);
  return 1;
}

}  // namespace vorn
