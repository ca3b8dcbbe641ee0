#pragma once

#include "tool/command_line.hpp"

namespace vorn {

// `vorn sfx` and `vorn create`: records the PATHs in a new self-extractor
// or plain archive at OUT. `program` is vorn's own executable, beside which
// the installed stubs are found. Returns the exit status.
int run_make_command(const tool_options& options, const std::string& program);

}  // namespace vorn
