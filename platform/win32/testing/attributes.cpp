/*
 * Passes on the system's attribute word unchanged, its all-ones failure value included.
 */
#include "platform/win32/testing/attributes.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace vorn::testing {

std::uint32_t attributes_of(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

}  // namespace vorn::testing
