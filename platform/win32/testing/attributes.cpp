/*
 * Asks by the system path, so that a test can look at files past 260 characters.
 */
#include "platform/win32/testing/attributes.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/win32/wide_names.hpp"

namespace vorn::testing {

std::uint32_t attributes_of(const std::string& path) {
  return ::GetFileAttributesW(win32::system_path(path).c_str());
}

}  // namespace vorn::testing
