#include "archive/extraction/link_output.hpp"

#include <cerrno>

#include "archive/output_file.hpp"
#include "archive/result_code.hpp"
#include "platform/interruption.hpp"

namespace vorn {
namespace {

// The link at `made`, dated as the entry records.
bool make_dated(const directory_handle& directory, const std::string& made,
                const entry_record& entry, const std::string& target, bool to_directory) {
  if (!directory.make_link(made, target, to_directory)) return false;
  directory.set_link_times(made, entry.mtime, (entry.ext_flags & HAS_ATIME) ? &entry.atime : nullptr,
                           (entry.ext_flags & HAS_CTIME) ? &entry.ctime : nullptr);
  return true;
}

}  // namespace

int make_link_entry(const directory_handle& directory, const std::string& name,
                    const entry_record& entry, const std::string& target, bool to_directory,
                    bool replace, int& system_error) {
  system_error = 0;
  bool made = false;
  if (!replace) {
    made = make_dated(directory, name, entry, target, to_directory);
  } else {
    const interruption_hold hold;
    temporary_names names;
    for (std::string beside; !made && names.next(beside);) {
      if (!make_dated(directory, beside, entry, target, to_directory)) {
        if (errno == EEXIST) continue;
        break;
      }
      made = directory.rename_file(beside, name);
      if (!made) {
        const int error = errno;
        if (!directory.remove_file(beside)) directory.remove_directory(beside);
        errno = error;
        break;
      }
    }
  }
  if (made) return OK;
  system_error = errno;
  return open_error_code(errno);
}

}  // namespace vorn
