#include "tool/case_folding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tool/case_folding_table.hpp"

namespace vorn {
namespace {

TEST(CaseFolding, FoldsByUnicodesSimpleMappings) {
  EXPECT_EQ(fold_case("ReadMe.TXT"), "readme.txt");
  EXPECT_EQ(fold_case("ÄÖÜ"), "äöü");
  EXPECT_EQ(fold_case("ＡＢＣ"), "ａｂｃ");
  EXPECT_EQ(fold_case("ΣΑΣ"), "σασ");
  // Final sigma, and capital sharp s: status C and S mappings.
  EXPECT_EQ(fold_case("ς"), "σ");
  EXPECT_EQ(fold_case("ẞ"), "ß");
  // Beyond the Basic Multilingual Plane (Deseret).
  EXPECT_EQ(fold_case("\U00010400"), "\U00010428");
}

TEST(CaseFolding, LeavesWhatHasNoSimpleFoldingAsItIs) {
  // Full folding would make "ss"; simple folding keeps the length.
  EXPECT_EQ(fold_case("ß"), "ß");
  EXPECT_EQ(fold_case("日本語 ｶﾀｶﾅ 123"), "日本語 ｶﾀｶﾅ 123");
  // Turkic dotted capital I folds only under Turkic rules.
  EXPECT_EQ(fold_code_point(0x0130), 0x0130u);
  EXPECT_EQ(fold_case("bad\xff byte"), "bad\xff byte");
  EXPECT_EQ(fold_case(""), "");
}

// The table is sorted (lookups are binary searches) and never maps a code
// point to itself.
TEST(CaseFolding, TableIsAscendingAndMapsToOthers) {
  const auto& table = case_folding_data::foldings;
  for (std::size_t index = 0; index < case_folding_data::FOLDING_COUNT; ++index) {
    if (index > 0) {
      EXPECT_LT(table[index - 1].code_point, table[index].code_point) << index;
    }
    EXPECT_NE(table[index].code_point, table[index].folded) << index;
    EXPECT_EQ(fold_code_point(table[index].code_point), table[index].folded) << index;
  }
}

}  // namespace
}  // namespace vorn
