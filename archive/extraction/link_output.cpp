#include "archive/extraction/link_output.hpp"

#include <cerrno>
#include <new>

#include "archive/output_file.hpp"
#include "archive/result_code.hpp"
#include "platform/interruption.hpp"

namespace vorn {
namespace {

void remove_link(const directory_handle& directory, const std::string& made) {
  if (!directory.remove_file(made)) directory.remove_directory(made);
}

// Makes the link at `made`, dated as the entry records, and renames it to
// `name` unless it was made there; false with errno set. Whatever keeps it
// from being finished, a want of memory included, takes it away again.
bool make_at(const directory_handle& directory, const std::string& made, const std::string& name,
             const entry_record& entry, const std::string& target, bool to_directory) {
  if (!directory.make_link(made, target, to_directory)) return false;
  bool finished = false;
  try {
    directory.set_link_times(made, entry.mtime,
                             (entry.ext_flags & HAS_ATIME) ? &entry.atime : nullptr,
                             (entry.ext_flags & HAS_CTIME) ? &entry.ctime : nullptr);
    finished = made == name || directory.rename_file(made, name);
  } catch (const std::bad_alloc&) {
    remove_link(directory, made);
    throw;
  }
  if (!finished) {
    const int error = errno;
    remove_link(directory, made);
    errno = error;
  }
  return finished;
}

}  // namespace

int make_link_entry(const directory_handle& directory, const std::string& name,
                    const entry_record& entry, const std::string& target, bool to_directory,
                    bool replace, int& system_error) {
  system_error = 0;
  bool made = false;
  if (!replace) {
    made = make_at(directory, name, name, entry, target, to_directory);
  } else {
    const interruption_hold hold;
    temporary_names names;
    for (std::string beside; !made && names.next(beside);) {
      made = make_at(directory, beside, name, entry, target, to_directory);
      if (!made && errno != EEXIST) break;
    }
  }
  if (made) return OK;
  system_error = errno;
  return open_error_code(errno);
}

}  // namespace vorn
