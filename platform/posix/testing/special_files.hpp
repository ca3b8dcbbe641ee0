#pragma once
// Test fixtures for the kinds of file an archive cannot hold, and times
// beyond 32 bits. Paths are native. Built into the test support library only.

#include <cstdint>
#include <string>

namespace vorn::testing {

// A named pipe at `path`; false when it cannot be made.
bool make_fifo(const std::string& path);
// A Unix-domain socket file at `path` (bound, then closed; the file stays).
bool make_socket_file(const std::string& path);
// A character device at `path` that is the null device; false when it
// cannot be made, as for anyone but root.
bool make_null_device(const std::string& path);
// Sets the access and modification times of `path` itself (a link is not
// followed), in whole seconds since 1970 UTC, beyond 32 bits if need be.
bool set_file_times(const std::string& path, std::int64_t access, std::int64_t modification);
// The modification time of `path` itself (a link is not followed), or -1.
std::int64_t link_mtime(const std::string& path);

}  // namespace vorn::testing
