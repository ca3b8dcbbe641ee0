#pragma once
// What extraction restores beside data, file times and attributes: the POSIX
// permission bits of files and directories, and the modification time of a
// directory. Windows keeps no permission bits; there they are ignored. As
// with set_attributes, a failure is not reported.

#include <cstdint>
#include <string>

#include "platform/file.hpp"

namespace vorn {

// The bits a permission record may carry: read, write and execute for the
// owner, the group and others; never set-id or sticky.
inline constexpr std::uint16_t PERMISSION_BITS = 0777;

// Sets the open file's permission bits to `bits` (masked to PERMISSION_BITS).
void set_permissions(file_handle& file, std::uint16_t bits);

// Sets the directory's permission bits and its modification time, each left
// as it is when null. A link standing in the directory's place is never
// followed.
void set_directory_metadata(const std::string& path, const std::uint16_t* permissions,
                            const std::int32_t* mtime);

}  // namespace vorn
