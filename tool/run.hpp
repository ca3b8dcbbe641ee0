#pragma once

#include <string>
#include <vector>

namespace vorn {

// The whole vorn command: `program` is the path of vorn's own executable
// (native), `arguments` what follows it. Returns the exit status.
int run_vorn(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace vorn
