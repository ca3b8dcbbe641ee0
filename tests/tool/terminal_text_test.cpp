#include "tool/terminal_text.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace vorn {
namespace {

// The columns of `text` by Unicode's widths, and where each UTF-16 code
// unit may take a cell.
struct columns_case {
  const char* text;
  unsigned columns;
  unsigned code_unit_columns;
};

std::ostream& operator<<(std::ostream& out, const columns_case& c) {
  return out << '"' << c.text << '"';
}

class TextColumns : public ::testing::TestWithParam<columns_case> {};

TEST_P(TextColumns, CountsWhatATerminalDraws) {
  EXPECT_EQ(text_columns(GetParam().text, terminal_cells::unicode_widths), GetParam().columns);
  EXPECT_EQ(text_columns(GetParam().text, terminal_cells::utf16_code_units),
            GetParam().code_unit_columns);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextColumns,
    ::testing::Values(columns_case{"", 0, 0}, columns_case{"abc", 3, 3}, columns_case{"ü€", 2, 2},
                      columns_case{"日本語", 6, 6}, columns_case{"ｶﾅ", 2, 2},    // half-width katakana
                      columns_case{"ＡＢ", 4, 4},                             // full-width forms
                      columns_case{"\xff\xfe", 2, 2},  // a replacement character each
                      columns_case{"한국", 4, 4},
                      columns_case{"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", 2, 4},  // 한 as joining jamo
                      columns_case{"🚀🚀", 4, 4}, columns_case{"🤖", 2, 2}, columns_case{"🫠", 2, 2},
                      columns_case{"e\xcc\x81" "e\xcc\x81", 2, 4},  // e and a combining acute
                      columns_case{"a\xe2\x83\x9d", 1, 2},          // an enclosing circle
                      columns_case{"a\xe2\x80\x8b" "b", 2, 3},      // a zero-width space
                      columns_case{"\xc2\xad", 1, 1},               // the soft hyphen is drawn
                      columns_case{"❤", 1, 1}, columns_case{"❤\xef\xb8\x8f", 2, 2},  // emoji presentation
                      // man, zero-width joiner, woman: two emoji where the joined one is not drawn
                      columns_case{"👨\xe2\x80\x8d👩", 4, 5}, columns_case{"👍🏽", 4, 4},
                      columns_case{"\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5", 4, 4},  // a flag of two letters
                      columns_case{"𝐀", 1, 2}));  // beyond U+FFFF, not wide

TEST(CharacterColumns, FollowsUnicodesData) {
  EXPECT_EQ(character_columns('a'), 1u);
  EXPECT_EQ(character_columns(0x0300), 0u);   // combining grave accent
  EXPECT_EQ(character_columns(0x200D), 0u);   // zero-width joiner
  EXPECT_EQ(character_columns(0x3099), 0u);   // a combining kana mark, wide but drawn on another
  EXPECT_EQ(character_columns(0x0600), 1u);   // a prepended concatenation mark is drawn
  EXPECT_EQ(character_columns(0x1F300), 2u);  // the first of the emoji planes' pictographs
  EXPECT_EQ(character_columns(0x1FAFF), 2u);  // unassigned, kept for pictographs to come
  EXPECT_EQ(character_columns(0x1FFFE), 1u);  // unassigned, a noncharacter
  EXPECT_EQ(character_columns(0x2A6DF), 2u);  // plane 2, wide even where unassigned
  EXPECT_EQ(character_columns(0x10FFFF), 1u);
}

TEST(EndWithin, KeepsTheEndBehindAnEllipsis) {
  EXPECT_EQ(end_within("docs/a.txt", 10), "docs/a.txt");
  EXPECT_EQ(end_within("docs/a.txt", 9), ".../a.txt");
  EXPECT_EQ(end_within("docs/a.txt", 3), "...");
  EXPECT_EQ(end_within("docs/a.txt", 2), "..");
  EXPECT_EQ(end_within("日本語.txt", 9), "...語.txt");
  EXPECT_EQ(end_within("日本語.txt", 8), "....txt");  // half a wide character does not fit
  EXPECT_EQ(end_within("🚀🚀🚀", 5), "...🚀");
}

TEST(EndWithin, KeepsMarksWithTheirCharacter) {
  // Cut after the e, its accent would stand alone after the ellipsis.
  EXPECT_EQ(end_within("xxxxe\xcc\x81" "f", 5), "...e\xcc\x81" "f");
  EXPECT_EQ(end_within("xxxxe\xcc\x81" "f", 4), "...f");
  EXPECT_EQ(end_within("abc❤\xef\xb8\x8f", 4), "...");
  EXPECT_EQ(end_within("abcd❤\xef\xb8\x8f", 5), "...❤\xef\xb8\x8f");
}

TEST(EndWithin, CountsTheCellsOfCodeUnits) {
  EXPECT_EQ(end_within("xxxxe\xcc\x81" "f", 6, terminal_cells::utf16_code_units), "...e\xcc\x81" "f");
  EXPECT_EQ(end_within("xxxxe\xcc\x81" "f", 5, terminal_cells::utf16_code_units), "...f");
}

TEST(EndWithin, KeepsJoinedEmojiWhole) {
  // Man, zero-width joiner, woman: four columns where they are not joined.
  EXPECT_EQ(end_within("abcd👨\xe2\x80\x8d👩", 7), "...👨\xe2\x80\x8d👩");
  EXPECT_EQ(end_within("abcd👨\xe2\x80\x8d👩", 6), "...");
  EXPECT_EQ(end_within("abcd👍🏽", 6), "...");  // never the skin tone alone
  // Flags of Japan and France, and the letter F: letters pair from the start.
  EXPECT_EQ(end_within("abc🇯🇵🇫🇷", 8), "...🇫🇷");
  EXPECT_EQ(end_within("abc🇯🇵🇫🇷", 6), "...");
  EXPECT_EQ(end_within("abc🇯🇵🇫", 5), "...🇫");
  EXPECT_EQ(end_within("abc🇯🇵🇫", 6), "...🇫");
}

}  // namespace
}  // namespace vorn
