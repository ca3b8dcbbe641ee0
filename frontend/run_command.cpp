/*
 * Returns the command's own result unchanged; only std::bad_alloc is caught here, so any other
 * exception still escapes.
 */
#include "frontend/run_command.hpp"

#include <new>

#include "frontend/report_error.hpp"

namespace vorn {

bool run_command(command_fn command, archive_handle& handle, const command_options& options) {
  try {
    return command(handle, options);
  } catch (const std::bad_alloc&) {
    report_out_of_memory(handle.path);
    return false;
  }
}

}  // namespace vorn
