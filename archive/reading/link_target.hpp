#pragma once
// The target a link entry holds as its data.

#include <string>

#include "archive/archive.hpp"

namespace vorn {

// As arc_link_target, on a handle known to be valid.
int read_link_target(archive_handle& handle, const entry_record& entry, std::string& target);

}  // namespace vorn
