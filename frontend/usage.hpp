#pragma once

namespace vorn {

// Writes the usage text to standard error and flushes it.
void print_usage();

}  // namespace vorn
