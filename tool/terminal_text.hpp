#pragma once
// How much of a terminal's line UTF-8 text takes, and text cut to fit.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace vorn {

// The columns a terminal gives one character: none for the marks, format
// characters (zero-width joiners and spaces among them) and joining jamo
// that it draws on the character before, two for wide East Asian
// characters and emoji, one for every other (a control character is shown
// as '?', and a byte that begins no valid sequence as one replacement
// character). From tables generated from Unicode's data.
unsigned character_columns(std::uint32_t code);

// The columns `utf8` takes on a terminal that lays out `cells` so: each
// character's, and two at least for one that variation selector 16 asks to
// draw as an emoji.
unsigned text_columns(std::string_view utf8, terminal_cells cells = standard_error_cells());

// `utf8` when it fits in `columns`, else "..." and as much of its end as
// fits after it: for a path, whose last component says the most. A
// character keeps the marks drawn on it, and an emoji the emoji joined to
// it (by a zero-width joiner, a skin tone, or as a flag's two letters).
std::string end_within(std::string_view utf8, unsigned columns,
                       terminal_cells cells = standard_error_cells());

}  // namespace vorn
