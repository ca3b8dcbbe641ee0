#include "tool/terminal_text.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(TextColumns, CountsWideCharactersTwice) {
  EXPECT_EQ(text_columns(""), 0u);
  EXPECT_EQ(text_columns("abc"), 3u);
  EXPECT_EQ(text_columns("ü€"), 2u);
  EXPECT_EQ(text_columns("日本語"), 6u);
  EXPECT_EQ(text_columns("ｶﾅ"), 2u);       // half-width katakana
  EXPECT_EQ(text_columns("ＡＢ"), 4u);      // full-width forms
  EXPECT_EQ(text_columns("\xff\xfe"), 2u);  // a replacement character each
}

TEST(EndWithin, KeepsTheEndBehindAnEllipsis) {
  EXPECT_EQ(end_within("docs/a.txt", 10), "docs/a.txt");
  EXPECT_EQ(end_within("docs/a.txt", 9), ".../a.txt");
  EXPECT_EQ(end_within("docs/a.txt", 3), "...");
  EXPECT_EQ(end_within("docs/a.txt", 2), "..");
  EXPECT_EQ(end_within("日本語.txt", 9), "...語.txt");
  EXPECT_EQ(end_within("日本語.txt", 8), "....txt");  // half a wide character does not fit
}

}  // namespace
}  // namespace vorn
