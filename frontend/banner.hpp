#pragma once

namespace vorn {

// Writes the two-line banner to standard error, with no newline at its end,
// and flushes it.
void print_banner();

}  // namespace vorn
