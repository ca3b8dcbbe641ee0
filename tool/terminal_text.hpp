#pragma once
// How much of a terminal's line UTF-8 text takes, and text cut to fit.

#include <string>
#include <string_view>

namespace vorn {

// The columns `utf8` takes: two for each wide East Asian character, one for
// every other character (a control character is shown as '?', and a byte
// that begins no valid sequence as one replacement character).
unsigned text_columns(std::string_view utf8);

// `utf8` when it fits in `columns`, else "..." and as much of its end as
// fits after it: for a path, whose last component says the most.
std::string end_within(std::string_view utf8, unsigned columns);

}  // namespace vorn
