#pragma once
// Unicode simple case folding (tool/case_folding_table, generated from
// Unicode's data): "Ärger" and "ärger", or "ＡＢＣ" and "ａｂｃ", fold to the
// same string, as a file system that ignores case takes them for one name.

#include <cstdint>
#include <string>

namespace vorn {

// The folded form of one code point (itself when it has none).
std::uint32_t fold_code_point(std::uint32_t code_point);

// `utf8` with every character folded; bytes that are no valid UTF-8 stay as
// they are.
std::string fold_case(const std::string& utf8);

}  // namespace vorn
