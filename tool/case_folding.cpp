/*
 * Folds a UTF-8 string character by character, looking each decoded code point up in a sorted
 * table by binary search.
 */
#include "tool/case_folding.hpp"

#include <algorithm>
#include <iterator>

#include "platform/text.hpp"
#include "tool/case_folding_table.hpp"

namespace vorn {

std::uint32_t fold_code_point(std::uint32_t code_point) {
  using case_folding_data::folding;
  const folding* const end = std::end(case_folding_data::foldings);
  const folding* found = std::lower_bound(
      std::begin(case_folding_data::foldings), end, code_point,
      [](const folding& entry, std::uint32_t value) { return entry.code_point < value; });
  // lower_bound may stop at a larger entry or at the end; either way the code point folds to
  // itself.
  return found != end && found->code_point == code_point ? found->folded : code_point;
}

std::string fold_case(const std::string& utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (std::size_t next = 0; next < utf8.size();) {
    const std::size_t start = next;
    const utf8_character character = read_utf8_character(utf8, next);
    if (character.broken) {
      // read_utf8_character has moved next past the broken bytes, so start to next spans just
      // those.
      folded.append(utf8, start, next - start);
    } else {
      encode_utf8(fold_code_point(character.value), folded);
    }
  }
  return folded;
}

}  // namespace vorn
