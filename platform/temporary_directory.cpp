#include "platform/temporary_directory.hpp"

#include <cerrno>
#include <cstdint>

#include "platform/paths.hpp"
#include "platform/print.hpp"
#include "platform/random.hpp"

namespace vorn {

namespace {

constexpr int NAME_ATTEMPTS = 100;

}  // namespace

// Its parent is held from the start, so that it is removed where it was
// made; it is registered before anything goes into it. The names tried
// start at a random number and step by an odd one, as the names of files
// written beside others do (archive/output_file).
bool temporary_directory::make() {
  remove();
  const std::string parent = parent_path();
  if (!parent_.open(parent)) return false;
  std::uint32_t number = system_random();
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt, number += 0x9E3779B9u) {
    char name[32];
    format_into(name, sizeof name, "vornsfx.%08x", static_cast<unsigned>(number));
    if (parent_.make_private_directory(name)) {
      name_ = name;
      path_ = path_join(parent, name_);
      registered_.register_tree(parent_, name_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  parent_.close();
  errno = error;
  return false;
}

bool temporary_directory::remove() {
  if (path_.empty()) return true;
  const bool removed = parent_.remove_tree(name_);
  registered_.release();
  parent_.close();
  path_.clear();
  name_.clear();
  return removed;
}

}  // namespace vorn
