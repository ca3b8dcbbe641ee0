#include "archive/extraction/extraction.hpp"

#include <cerrno>
#include <new>

#include "archive/extraction/entry_output.hpp"
#include "archive/extraction/link_output.hpp"
#include "archive/result_code.hpp"
#include "platform/paths.hpp"

namespace vorn {

int extraction::unreached(const entry_record& entry) {
  const int error = deferred_error();
  if (error != EINVAL) set_system_error(error);  // EINVAL marks a refusal of our own
  return entry.is_dir ? ERR_CANT_WRITE : open_error_code(error);
}

// Memory that runs out on the way ends the entry like any other failure:
// the output removes what it made as it goes.
int extraction::extract(const entry_record& entry, progress_fn progress, void* user_data) {
  set_system_error(0);
  if (!reached()) return unreached(entry);
  try {
    if (entry.is_dir) return make_directory(entry);
    const write_outcome written =
        write_entry(handle_, directory(), name(), entry, false, progress, user_data);
    set_system_error(written.system_error);
    return written.result;
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
}

int extraction::make_link(const entry_record& entry, const std::string& target, bool to_directory,
                          bool replace) {
  set_system_error(0);
  if (!reached()) return unreached(entry);
  if (!names_file()) return ERR_PERMISSION;
  try {
    int system_error = 0;
    const int result =
        make_link_entry(directory(), name(), entry, target, to_directory, replace, system_error);
    set_system_error(system_error);
    return result;
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
}

int arc_extract(archive_handle* handle, const entry_record& entry, std::string path,
                progress_fn progress, void* user_data) {
  if (!arc_handle_valid(handle)) return ERR_INVALID_HANDLE;
  try {
    if (path.empty()) {
      // The entry's own path below the current directory, checked as any.
      extraction step(*handle, "");
      const destination found = step.prepare(entry, true);
      if (found == destination::refused) return ERR_PERMISSION;
      if (found == destination::directory_failed) return ERR_CANT_WRITE;
      return step.extract(entry, progress, user_data);
    }
    // A destination the caller chose: its directory is taken as named, and
    // the entry written at its last component.
    extraction step(*handle, path_dirname(path));
    step.prepare_destination(path);
    return step.extract(entry, progress, user_data);
  } catch (const std::bad_alloc&) {
    return ERR_NO_MEMORY;
  }
}

}  // namespace vorn
