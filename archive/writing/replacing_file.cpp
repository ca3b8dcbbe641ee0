/*
 * Writes a new file beside its destination and puts it in place at commit. The directory is opened
 * first, and the check and the temporary file both go through that handle with the bare name.
 * Failures carry errno where a call set it, or a reason in words.
 */
#include "archive/writing/replacing_file.hpp"

#include <cerrno>
#include <utility>

#include "archive/writing/writer_error.hpp"
#include "platform/paths.hpp"

namespace vorn {

replacing_file::replacing_file(std::string destination)
    : destination_(std::move(destination)), name_(path_basename(destination_)) {
  if (!directory_.open(path_dirname(destination_))) {
    throw writer_error(writer_fault::write_failed, "create", destination_, errno);
  }
  check_destination();
  if (!output_.open(directory_, name_, placement::beside)) {
    throw writer_error(writer_fault::write_failed, "create", destination_, errno);
  }
}

void replacing_file::check_destination() const {
  // A path ending in a separator, "." or ".." names a directory itself.
  if (name_.empty() || name_ == "." || name_ == "..") {
    throw writer_error(writer_fault::write_failed, "replace", destination_, EISDIR);
  }
  file_status status;
  // With nothing found under the name there is nothing to refuse, as for a new archive.
  if (directory_.status(name_, status) != 0) return;
  if (status.link) {
    throw writer_error(writer_fault::write_failed, "replace", destination_, 0,
                       "a symbolic link; name the file it points to");
  }
  if ((status.mode & MODE_DIRECTORY) != 0) {
    throw writer_error(writer_fault::write_failed, "replace", destination_, EISDIR);
  }
  if ((status.mode & MODE_REGULAR) == 0) {
    throw writer_error(writer_fault::write_failed, "replace", destination_, 0,
                       "not a regular file");
  }
}

void replacing_file::commit() {
  // Something else may have come to stand at the path while the archive was being written.
  check_destination();
  if (!output_.commit_durably()) {
    throw writer_error(writer_fault::write_failed, "replace", destination_, errno);
  }
}

}  // namespace vorn
