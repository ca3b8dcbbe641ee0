#pragma once
// The symbolic link of one entry, made at its name in a held directory.
//
// At a free name the link is made in one call. Where a file or a link
// stands there (the caller has settled that it goes), the new link is made
// under a temporary name beside it and renamed over it, so that the name
// never stands empty and nothing is written through what stood there; both
// steps are taken in one interruption_hold, so that no interruption finds
// the temporary. The times are set on the link itself.

#include <string>

#include "archive/archive.hpp"
#include "platform/directory.hpp"

namespace vorn {

// Makes the link `entry` at `name` below `directory`, pointing at `target`
// (internal form), as a link to a directory where that matters and
// `to_directory`; with `replace` in place of what stands there. A result
// code, with `system_error` the system's error number where it refused.
int make_link_entry(const directory_handle& directory, const std::string& name,
                    const entry_record& entry, const std::string& target, bool to_directory,
                    bool replace, int& system_error);

}  // namespace vorn
