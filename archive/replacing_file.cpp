#include "archive/replacing_file.hpp"

#include <utility>

#include "archive/writer_error.hpp"
#include "platform/paths.hpp"

namespace vorn {

replacing_file::replacing_file(std::string destination) : destination_(std::move(destination)) {
  if (!directory_.open(path_dirname(destination_)) ||
      !output_.open(directory_, path_basename(destination_), placement::beside)) {
    throw writer_error(writer_fault::write_failed, destination_, "cannot create a temporary file");
  }
}

void replacing_file::commit() {
  if (!output_.commit()) {
    throw writer_error(writer_fault::write_failed, destination_, "cannot replace the file");
  }
}

}  // namespace vorn
