#include <cstdlib>
#include <string>

#include "platform/temporary_directory.hpp"
#include "platform/text.hpp"

namespace vorn {

// As the system's own tools take it: TMPDIR where it names anything.
std::string temporary_directory::parent_path() {
  const char* named = std::getenv("TMPDIR");
  std::string parent = from_native(named != nullptr && *named != '\0' ? named : "/tmp");
  while (parent.size() > 1 && parent.back() == '\\') parent.pop_back();
  return parent;
}

}  // namespace vorn
