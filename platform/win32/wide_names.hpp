#pragma once
// Names on their way to and from the system's wide (UTF-16) calls. Every
// name the program holds is UTF-8; the system's own are UTF-16 and may hold
// a surrogate without its partner, which the UTF-8 form keeps as that
// surrogate's own three bytes, so that such a name comes back as it was.

#include <string>
#include <string_view>

namespace vorn::win32 {

// Broken UTF-8 and values past U+10FFFF become U+F8FF, as utf8_to_utf16
// reads them; a byte order mark stays, since a name may hold one.
std::wstring to_wide(const std::string& utf8);
std::string from_wide(std::wstring_view wide);

// `path` (internal form) as the system's calls take it at any length: made
// absolute as the system resolves it (against the current directory, "."
// and ".." taken away, trailing dots and spaces trimmed), then given the
// prefix \\?\ (\\?\UNC\ for a share) that lets it past 260 characters. A
// device (\\.\) and a path that has the prefix already are left as they
// are; an empty path stays empty, which every call refuses.
std::wstring system_path(const std::string& path);

// The one component `name` below the directory at `directory` (a system
// path): nothing in it is resolved or trimmed.
std::wstring system_path_below(const std::wstring& directory, const std::string& name);

}  // namespace vorn::win32
