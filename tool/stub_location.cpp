#include "tool/stub_location.hpp"

namespace vorn {

// VORN_STUB_DIRECTORY is the stub directory relative to the one vorn lies
// in; VORN_NATIVE_STUB the native stub's file name. Both come from the build.
std::filesystem::path installed_stub(const std::filesystem::path& program, bool windows) {
  const char* name = windows ? "vornsfx.exe" : VORN_NATIVE_STUB;
  return (program.parent_path() / VORN_STUB_DIRECTORY / name).lexically_normal();
}

}  // namespace vorn
