#pragma once
// One entry's step onto the disk below a target directory: the one way the
// programs put entries there.
//
// prepare() walks to the entry's place and says what stands at its name
// (archive/extraction/directory_walk); the caller may then ask the user, the
// directory staying held meanwhile. extract() writes the entry there: a
// directory is made, a file goes through its codec into an output that replaces
// what stood at the name only once it is complete
// (archive/extraction/entry_output).

#include <string>

#include "archive/archive.hpp"
#include "archive/extraction/directory_walk.hpp"

namespace vorn {

class extraction : public directory_walk {
 public:
  // The step for entries below `target_directory` (see directory_walk).
  extraction(archive_handle& handle, const std::string& target_directory)
      : directory_walk(target_directory), handle_(handle) {}

  // Writes the entry prepared last; a result code, with system_error() set
  // where the system refused a call.
  int extract(const entry_record& entry, progress_fn progress, void* user_data);
  // Makes the link entry prepared last, pointing at `target` (internal
  // form), in place of what stands at its name when `replace`
  // (archive/extraction/link_output); a result code, as extract() gives.
  int make_link(const entry_record& entry, const std::string& target, bool to_directory,
                bool replace);

  // True when the entry prepared last may be written by a writer thread:
  // its directory is held and a file can take its name.
  bool ready_for_writer() const { return reached() && names_file(); }

 private:
  // The result for the entry prepared last, whose directory was not reached.
  int unreached(const entry_record& entry);

  archive_handle& handle_;
};

}  // namespace vorn
