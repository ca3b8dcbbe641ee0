// The converters, run with explicit code sets so that the same cases pass
// with the built-in code page 932 table and, under Wine, with the Windows
// calls of ANSI code page 932.

#include "platform/text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cp932.hpp"

namespace vorn {
namespace {

// Takes int so that values such as 0xE3 need no cast at the call. The length comes from the list,
// so bytes({0x00}) is one byte long, where a string built from the literal "\0" would be empty.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int value : values) out.push_back(static_cast<char>(value));
  return out;
}

// Zero units and lone surrogates pass through as given, since the length comes from the list and
// nothing is checked.
std::u16string units(std::initializer_list<char16_t> values) { return std::u16string(values); }

// Hex dumps, so that a failure shows the bytes or units.
std::string hex(const std::string& text) {
  std::string out;
  // Two digits, a space and the terminator. The cast below matters where char is signed: without
  // it 0x82 would be widened to FFFFFF82 and cut to fit.
  char digits[4];
  for (const char byte : text) {
    std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(byte));
    out += digits;
  }
  return out;
}

// Serves both UTF-16 strings and UCS-4 vectors. Values have no leading zeros, so U+0041 prints as
// "41 ", and the space keeps neighbours apart.
template <typename Values>
std::string hex_values(const Values& values) {
  std::string out;
  // Room for eight digits of a 32-bit value, a space and the terminator.
  char digits[12];
  for (const auto value : values) {
    std::snprintf(digits, sizeof digits, "%X ", static_cast<unsigned>(value));
    out += digits;
  }
  return out;
}

// One row type for both directions: the decoding test feeds utf8 and expects utf16, the encoding
// test does the reverse.
struct utf8_utf16_case {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

// The decoder is lenient, and these rows fix exactly how. A byte that breaks a sequence gives
// U+F8FF and is then read again, so E3 41 becomes F8FF 0041. Input that merely ends too early
// keeps the bits it had: E3 81 gives (3 << 6) | 1 = 0x00C1. A stray continuation byte acts as the
// first of two: 81 81 gives (1 << 6) | 1 = 0x0041.
TEST(Utf8ToUtf16, DecodesEveryFormAndEveryBrokenSequence) {
  // U+FEFF is dropped by value, not by its byte pattern: the overlong F0 8F BB BF also decodes to
  // 0xFEFF and vanishes. FE gives one U+F8FF by itself, after which 80 80 is read as a two-byte
  // form of zero. F4 90 80 80 decodes to 0x110000, one past the UTF-16 range, and the whole
  // sequence yields a single U+F8FF.
  const utf8_utf16_case cases[] = {
      {"empty", "", u""},
      {"ASCII", "A\\b", u"A\\b"},
      {"byte order mark alone", bytes({0xEF, 0xBB, 0xBF}), u""},
      {"byte order mark inside", bytes({0x61, 0xEF, 0xBB, 0xBF, 0x62}), u"ab"},
      {"byte order mark, overlong", bytes({0xF0, 0x8F, 0xBB, 0xBF}), u""},
      {"two bytes", bytes({0xC3, 0xA9}), units({0x00E9})},
      {"three bytes", bytes({0xE3, 0x81, 0x82}), units({0x3042})},
      {"four bytes become a pair", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
      {"highest value", bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
      {"overlong forms as they come", bytes({0xC0, 0x80, 0xE0, 0x81, 0x81}), units({0x0000, 0x0041})},
      {"broken sequence keeps the breaking byte", bytes({0xE3, 0x41}), units({0xF8FF, 0x0041})},
      {"broken by a first byte", bytes({0xE3, 0x81, 0xE3, 0x81, 0x82}), units({0xF8FF, 0x3042})},
      {"FF", bytes({0xFF}), units({0xF8FF})},
      {"FE is consumed", bytes({0xFE, 0x80, 0x80}), units({0xF8FF, 0x0000})},
      {"stray continuation starts two bytes", bytes({0x81, 0x81, 0x41}), units({0x0041, 0x0041})},
      {"stray continuation broken", bytes({0xBF, 0x41}), units({0xF8FF, 0x0041})},
      {"cut short keeps its bits", bytes({0xE3, 0x81}), units({0x00C1})},
      {"cut short after the first byte", bytes({0x41, 0xF0}), units({0x0041, 0x0000})},
      // Above U+10FFFF there is no UTF-16 form: U+F8FF, like broken input.
      {"just above U+10FFFF", bytes({0xF4, 0x90, 0x80, 0x80}), units({0xF8FF})},
      {"five bytes", bytes({0xF8, 0x88, 0x80, 0x80, 0x80, 0x41}), units({0xF8FF, 0x0041})},
      {"six bytes", bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), units({0xF8FF})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::u16string out;
    utf8_to_utf16(test.utf8, out);
    EXPECT_EQ(hex_values(out), hex_values(test.utf16));
  }
}

// A surrogate of either kind takes the next unit as its partner without checking it, and the value
// is 0x10000 plus the low ten bits of each. D800 0041 gives 0x10000 + 0 + 0x41 = 0x10041, and DBFF
// FEFF gives 0x10000 + 0xFFC00 + 0x2FF = 0x10FEFF. A byte order mark taken this way is therefore
// not dropped, while a surrogate with no unit after it writes nothing.
TEST(Utf16ToUtf8, JoinsSurrogatesWhateverFollows) {
  const utf8_utf16_case cases[] = {
      {"empty", "", u""},
      {"one to three bytes", bytes({0x41, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}),
       units({0x0041, 0x07FF, 0x0800, 0xFFFF})},
      {"pair", bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
      {"byte order mark dropped", "ab", units({0xFEFF, 0x0061, 0xFEFF, 0x0062})},
      {"lone high surrogate at the end", "a", units({0x0061, 0xD83D})},
      {"lone low surrogate at the end", "", units({0xDC00})},
      {"high surrogate takes an ordinary unit", bytes({0xF0, 0x90, 0x81, 0x81}), units({0xD800, 0x0041})},
      {"low surrogate first", bytes({0xF0, 0x90, 0x80, 0x80}), units({0xDC00, 0xD800})},
      {"surrogate takes a byte order mark", bytes({0xF4, 0x8F, 0xBB, 0xBF}), units({0xDBFF, 0xFEFF})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string out;
    utf16_to_utf8(test.utf16, out);
    EXPECT_EQ(hex(out), hex(test.utf8));
  }
}

// Shared by three tests: values is the input when encoding and the expected result when decoding.
// EncodeUtf8 reads values[0] alone, so its rows must not leave values empty.
struct ucs4_case {
  const char* what;
  std::vector<std::uint32_t> values;
  std::string utf8;
};

// Stricter than the UTF-16 converter: a pair is joined only when a high surrogate is followed by a
// low one. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, while an unpaired D800 is written
// as the three bytes ED A0 80. Values above 0x7FFFFFFF and U+FEFF are removed before pairing
// counts, so they can stand between the two halves.
TEST(Ucs4ToUtf8, EncodesUpToSixBytesAndJoinsSurrogatePairs) {
  const ucs4_case cases[] = {
      {"empty", {}, ""},
      {"largest five-byte value", {0x3FFFFFF}, bytes({0xFB, 0xBF, 0xBF, 0xBF, 0xBF})},
      {"largest value", {0x7FFFFFFF}, bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF})},
      {"above 0x7FFFFFFF skipped", {0x41, 0x80000000, 0xFFFFFFFF, 0x42}, "AB"},
      {"surrogate pair", {0xD83D, 0xDE00}, bytes({0xF0, 0x9F, 0x98, 0x80})},
      // A surrogate without its partner stays itself, no character.
      {"high surrogate before another value", {0xD800, 0x12345},
       bytes({0xED, 0xA0, 0x80, 0xF0, 0x92, 0x8D, 0x85})},
      {"low surrogate first", {0xDC00, 0xD800}, bytes({0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80})},
      {"surrogate last", {0x41, 0xDFFF}, bytes({0x41, 0xED, 0xBF, 0xBF})},
      // What is dropped between them does not part a pair.
      {"pair around dropped values", {0xD83D, 0xFEFF, 0x80000000, 0xDE00},
       bytes({0xF0, 0x9F, 0x98, 0x80})},
      {"byte order mark dropped", {0xFEFF, 0x41}, "A"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string out;
    ucs4_to_utf8(test.values, out);
    EXPECT_EQ(hex(out), hex(test.utf8));
  }
}

// Five- and six-byte forms keep their value here, where utf8_to_utf16 has to give U+F8FF. Broken
// input and byte order marks are treated as they are there.
TEST(Utf8ToUcs4, KeepsValuesAboveTheUtf16Range) {
  const ucs4_case cases[] = {
      {"empty", {}, ""},
      {"one to four bytes", {0x41, 0xE9, 0x3042, 0x1F600}, "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80"},
      {"five bytes", {0x200000}, bytes({0xF8, 0x88, 0x80, 0x80, 0x80})},
      {"six bytes", {0x7FFFFFFF}, bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF})},
      {"broken", {0xF8FF, 0x41}, bytes({0xE3, 0x41})},
      {"byte order mark dropped", {0x41}, bytes({0xEF, 0xBB, 0xBF, 0x41})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::vector<std::uint32_t> out;
    utf8_to_ucs4(test.utf8, out);
    EXPECT_EQ(hex_values(out), hex_values(test.values));
  }
}

// Both sides of each change of length: the limits are 7, 11, 16, 21, 26 and 31 bits, so 0x7FF
// still takes two bytes and 0x800 takes three. 0x80000000 needs a 32nd bit and appends nothing.
// U+FEFF is encoded here; dropping it is the work of the string converters.
TEST(EncodeUtf8, EveryLengthBoundary) {
  const ucs4_case cases[] = {
      {"0x7F", {0x7F}, bytes({0x7F})},
      {"0x80", {0x80}, bytes({0xC2, 0x80})},
      {"0x7FF", {0x7FF}, bytes({0xDF, 0xBF})},
      {"0x800", {0x800}, bytes({0xE0, 0xA0, 0x80})},
      {"0xFFFF", {0xFFFF}, bytes({0xEF, 0xBF, 0xBF})},
      {"0x10000", {0x10000}, bytes({0xF0, 0x90, 0x80, 0x80})},
      {"0x1FFFFF", {0x1FFFFF}, bytes({0xF7, 0xBF, 0xBF, 0xBF})},
      {"0x200000", {0x200000}, bytes({0xF8, 0x88, 0x80, 0x80, 0x80})},
      {"0x3FFFFFF", {0x3FFFFFF}, bytes({0xFB, 0xBF, 0xBF, 0xBF, 0xBF})},
      {"0x4000000", {0x4000000}, bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80})},
      {"0x7FFFFFFF", {0x7FFFFFFF}, bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF})},
      {"0x80000000", {0x80000000}, ""},
      {"0xFEFF is encoded", {0xFEFF}, bytes({0xEF, 0xBB, 0xBF})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string out = "x";
    encode_utf8(test.values[0], out);
    EXPECT_EQ(hex(out), hex("x" + test.utf8)) << "appends to what is there";
  }
}

TEST(Utf8, EveryScalarValueRoundTrips) {
  std::string utf8;
  std::u16string utf16;
  std::vector<std::uint32_t> ucs4;
  std::string back;
  for (std::uint32_t value = 0; value <= 0x10FFFF; ++value) {
    // These cannot survive the trip: a lone surrogate unit at the end of UTF-16 gives no UTF-8,
    // and the string converters drop U+FEFF.
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFEFF) continue;
    // encode_utf8 appends, so its output must be cleared by hand. The other three buffers are
    // reused as they are, because the converters replace what they held.
    utf8.clear();
    encode_utf8(value, utf8);
    utf8_to_utf16(utf8, utf16);
    utf16_to_utf8(utf16, back);
    // An assertion that ends the test, so that one fault does not report itself up to a million
    // times.
    ASSERT_EQ(back, utf8) << std::hex << value;
    utf8_to_ucs4(utf8, ucs4);
    ASSERT_EQ(ucs4, std::vector<std::uint32_t>{value}) << std::hex << value;
  }
}

// Lead bytes are 81 to 9F and E0 to FC; trail bytes are 40 to 7E and 80 to FC, with a hole at 7F.
// The rows stand at the edges of these ranges. Since the classes overlap, a byte alone does not
// tell its role: text has to be scanned from the start.
TEST(ShiftJisByteClasses, Boundaries) {
  const struct {
    int byte;
    bool lead;
    bool trail;
  } cases[] = {
      {0x00, false, false}, {0x3F, false, false}, {0x40, false, true}, {0x7E, false, true},
      {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},
      {0xA0, false, true},  {0xDF, false, true},  {0xE0, true, true},   {0xFC, true, true},
      {0xFD, false, false}, {0xFF, false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.byte);
    EXPECT_EQ(is_sjis_lead_byte(static_cast<std::uint8_t>(test.byte)), test.lead);
    EXPECT_EQ(is_sjis_trail_byte(static_cast<std::uint8_t>(test.byte)), test.trail);
  }
}

// Used in both directions, but a row that holds in one need not hold in the other, since several
// native codes read as the same unit.
struct native_case {
  const char* what;
  std::string native;
  std::u16string utf16;
};

// A lead byte without a trail byte is dropped by itself and the byte after it is read afresh, so
// 82 20 gives a space and 81 FD gives F8F1. Pairs are taken greedily from the left: 82 82 A0 is
// the pair 8282 and a single A0, not a stray 82 and the pair 82A0. A well-formed pair that has no
// character gives U+30FB instead of being dropped.
TEST(NativeToUtf16, ReadsLeadAndTrailBytes) {
  // The user-defined area runs on without gaps: ten lead bytes, F0 to F9, times 188 trail bytes
  // make 1880 codes, so F9FC is 0xE000 + 1879 = 0xE757.
  const native_case cases[] = {
      {"pair", bytes({0x82, 0xA0}), units({0x3042})},
      {"lead byte at the end dropped", bytes({0x82}), u""},
      {"lead byte before no trail byte dropped", bytes({0x82, 0x20}), u" "},
      {"0x7F is no trail byte", bytes({0x82, 0x7F}), units({0x007F})},
      {"0xFD is no trail byte", bytes({0x81, 0xFD}), units({0xF8F1})},
      {"a lead byte can be a trail byte", bytes({0x82, 0x82, 0xA0}), units({0xFF42, 0xF8F0})},
      {"mixed", bytes({0x41, 0x82, 0xA0, 0x5C, 0x7E}), units({0x0041, 0x3042, 0x005C, 0x007E})},
      {"single bytes above 0x7F", bytes({0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFE, 0xFF}),
       units({0x0080, 0xF8F0, 0xFF71, 0xFF9F, 0xF8F1, 0xF8F2, 0xF8F3})},
      {"pair with no character", bytes({0x85, 0x40}), units({0x30FB})},
      {"user-defined area", bytes({0xF0, 0x40, 0xF9, 0xFC}), units({0xE000, 0xE757})},
      {"NEC row 13 and IBM extension alike", bytes({0x87, 0x54, 0xFA, 0x4A}), units({0x2160, 0x2160})},
      {"NEC-selected and IBM extension alike", bytes({0xED, 0x40, 0xFA, 0x5C}), units({0x7E8A, 0x7E8A})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::u16string out;
    native_to_utf16(test.native, out);
    EXPECT_EQ(hex_values(out), hex_values(test.utf16));
  }
}

// Where several codes read as one unit, a fixed order picks the one to write, so reading and
// writing back can change the bytes: ED40 reads as 7E8A, which is written as FA5C. Units are
// converted one at a time without joining surrogates, so a character outside the BMP becomes two
// question marks. Best fit replaces silently, U+00A5 becoming a backslash, which is why
// is_representable has to compare the way back.
TEST(Utf16ToNative, ChoosesTheCodesOfTheWindowsCall) {
  const native_case cases[] = {
      {"hiragana", bytes({0x82, 0xA0}), units({0x3042})},
      {"U+0000", bytes({0x00}), units({0x0000})},
      {"backslash", bytes({0x5C}), units({0x005C})},
      {"best fit: yen sign", bytes({0x5C}), units({0x00A5})},
      {"best fit: accents dropped", bytes({0x65, 0x41}), units({0x00E9, 0x00C5})},
      {"best fit: hiragana vu", bytes({0x83, 0x94}), units({0x3094})},
      {"unrepresentable", bytes({0x3F}), units({0x2016})},
      {"surrogates one by one", bytes({0x3F, 0x3F}), units({0xD83D, 0xDE00})},
      {"IBM extension over NEC-selected", bytes({0xFB, 0xFC, 0xFA, 0x5C}), units({0x9AD9, 0x7E8A})},
      {"NEC row 13 over IBM extension", bytes({0x87, 0x54}), units({0x2160})},
      {"JIS over both", bytes({0x81, 0xCA, 0x81, 0xE6}), units({0xFFE2, 0x2235})},
      {"single bytes above 0x7F", bytes({0x80, 0xA0, 0xB1, 0xFF}), units({0x0080, 0xF8F0, 0xFF71, 0xF8F3})},
      {"user-defined area", bytes({0xF0, 0x40}), units({0xE000})},
      {"katakana middle dot", bytes({0x81, 0x45}), units({0x30FB})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string out;
    utf16_to_native(test.utf16, out);
    EXPECT_EQ(hex(out), hex(test.native));
  }
}

// The code holds one character packed into an integer, lead byte high. A zero low byte after a
// byte that is no lead is taken as a terminator, so 0x4100 is 'A', while 0x4142 is two characters
// and is refused. A lead byte without a valid trail gives U+30FB here, although native_to_utf16
// drops such a byte from a string.
TEST(NativeCharacter, OneCallPerCode) {
  const struct {
    const char* what;
    std::uint32_t code;
    std::uint16_t unit;
  } cases[] = {
      {"ASCII", 0x41, 0x0041},
      {"zero", 0x00, 0x0000},
      {"pair", 0x82A0, 0x3042},
      {"lone lead byte", 0x82, 0x30FB},
      {"lead byte and no trail byte", 0x8220, 0x30FB},
      {"lead byte and zero", 0x8200, 0x30FB},
      {"single byte and its terminator", 0x4100, 0x0041},
      {"katakana and its terminator", 0xB100, 0xFF71},
      {"two characters", 0x4142, NO_NATIVE_CHARACTER},
      {"two katakana", 0xB1B1, NO_NATIVE_CHARACTER},
      {"above 0xFFFF", 0x10041, NO_NATIVE_CHARACTER},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(native_char_to_utf16(test.code), test.unit);
  }
  EXPECT_EQ(utf16_char_to_native(0x3042), 0x82A0u);
  EXPECT_EQ(utf16_char_to_native(0x0041), 0x41u);
  // A surrogate has no native code and gives '?', the same result as in a string.
  EXPECT_EQ(utf16_char_to_native(0xD800), 0x3Fu);
}

// Each lead byte covers two JIS rows. For 82A0, (0x82 - 0x81) * 2 + 0x21 = 0x23, and a trail byte
// from 9F up means the second row, 0x24; the cell is 0xA0 - 0x7E = 0x22, hence 2422. EUC-JP then
// sets the top bit of both bytes: 2422 + 8080 = A4A2. The rows include the first code, 2121, and
// the last, 7E7E.
TEST(JisArithmetic, WorkedValues) {
  const struct {
    std::uint32_t sjis;
    std::uint32_t jis;
    std::uint32_t eucjp;
  } cases[] = {
      {0x82A0, 0x2422, 0xA4A2},
      {0x889F, 0x3021, 0xB0A1},
      {0xE040, 0x5F21, 0xDFA1},
      {0x8140, 0x2121, 0xA1A1},
      {0xEFFC, 0x7E7E, 0xFEFE},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.sjis);
    EXPECT_EQ(sjis_to_jis(test.sjis), test.jis);
    EXPECT_EQ(jis_to_sjis(test.jis), test.sjis);
    EXPECT_EQ(jis_to_eucjp(test.jis), test.eucjp);
    EXPECT_EQ(eucjp_to_jis(test.eucjp), test.jis);
  }
  // Half-width katakana is a single byte in Shift_JIS and takes the prefix 8E in EUC-JP, which
  // these calls add and remove.
  EXPECT_EQ(eucjp_to_jis(0x8EB1), 0xB1u);
  EXPECT_EQ(jis_to_eucjp(0xB1), 0x8EB1u);
  EXPECT_EQ(eucjp_to_jis(0x41), 0x41u);
  EXPECT_EQ(jis_to_eucjp(0x41), 0x41u);
  // The three-byte form keeps its 8F in the third byte; the lower two lose their top bits, B0A1
  // becoming 3021.
  EXPECT_EQ(eucjp_to_jis(0x8FB0A1), 0x8F3021u);
  EXPECT_EQ(sjis_to_jis(0xF040), 0xF040u) << "user-defined area unchanged";
  // The row offset 0x20 - 0x21 is -1, and half of it truncates to 0, so the lead byte stays 81;
  // rounding down would give 80. The trail byte is 0 + 0x7E.
  EXPECT_EQ(jis_to_sjis(0x2000), 0x817Eu) << "row below 0x21 truncates toward zero";
}

// All 94 by 94 codes. The class checks catch a trail byte that lands in the hole at 7F: cell 0x60
// of row 0x21 has to step over it and become 8180.
TEST(JisArithmetic, EveryJisX0208CodeRoundTrips) {
  for (std::uint32_t row = 0x21; row <= 0x7E; ++row) {
    for (std::uint32_t cell = 0x21; cell <= 0x7E; ++cell) {
      const std::uint32_t jis = row * 256 + cell;
      const std::uint32_t sjis = jis_to_sjis(jis);
      ASSERT_TRUE(is_sjis_lead_byte(static_cast<std::uint8_t>(sjis >> 8))) << std::hex << jis;
      ASSERT_TRUE(is_sjis_trail_byte(static_cast<std::uint8_t>(sjis & 0xFF))) << std::hex << jis;
      ASSERT_EQ(sjis_to_jis(sjis), jis) << std::hex << jis;
      ASSERT_EQ(eucjp_to_jis(jis_to_eucjp(jis)), jis) << std::hex << jis;
    }
  }
}

// Used in both directions, like native_case.
struct eucjp_case {
  const char* what;
  std::string eucjp;
  std::u16string utf16;
};

// Code length follows from the first byte: 8F starts three bytes, any other value from 80 up
// starts two. The prefix 8F is then ignored, so 8F B0 A1 reads like B0 A1. Unlike native_to_utf16,
// a bad pair is consumed whole, so 80 41 42 gives U+30FB and 'B', with the 41 lost. A code cut off
// by the end of the text gives nothing.
TEST(EucJpToUtf16, ReadsOneTwoAndThreeByteCodes) {
  const eucjp_case cases[] = {
      {"ASCII, JIS X 0208, katakana", bytes({0xA4, 0xA2, 0x41, 0x8E, 0xB1}),
       units({0x3042, 0x0041, 0xFF71})},
      {"JIS X 0212 loses its prefix", bytes({0x8F, 0xB0, 0xA1, 0xB0, 0xA1}), units({0x4E9C, 0x4E9C})},
      {"first byte at the end dropped", bytes({0x41, 0xA4}), units({0x0041})},
      {"prefix and one byte at the end dropped", bytes({0x41, 0x8F, 0xB0}), units({0x0041})},
      {"NEC-selected rows", bytes({0xF9, 0xA1, 0xFC, 0xE2}), units({0x7E8A, 0x9AD9})},
      {"NEC row 13", bytes({0xAD, 0xB5}), units({0x2160})},
      // Pairs that are no EUC-JP: U+30FB, both bytes consumed.
      {"first byte 0x80", bytes({0x80, 0x41, 0x42}), units({0x30FB, 0x0042})},
      {"first byte 0x8D", bytes({0x8D, 0xA1}), units({0x30FB})},
      {"first byte 0x90", bytes({0x90, 0xA1}), units({0x30FB})},
      {"first byte 0xA0", bytes({0xA0, 0xA1}), units({0x30FB})},
      {"first byte 0xFF", bytes({0xFF, 0xA1, 0x41}), units({0x30FB, 0x0041})},
      {"JIS X 0212 with such a pair", bytes({0x8F, 0xA0, 0xA1}), units({0x30FB})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::u16string out;
    eucjp_to_utf16(test.eucjp, out);
    EXPECT_EQ(hex_values(out), hex_values(test.utf16));
  }
}

// Each unit is first turned into its native code, so best fit and '?' carry over from there:
// U+00A5 ends as 5C. U+2160 becomes 8754 and then ADB5 by the JIS arithmetic. U+7E8A becomes FA5C,
// which lies beyond the JIS rows, so its duplicate ED40 is used and gives F9A1. U+E000 has no such
// duplicate and ends as '?'.
TEST(Utf16ToEucJp, ConvertsThroughTheNativeCode) {
  const eucjp_case cases[] = {
      {"ASCII, JIS X 0208, katakana", bytes({0xA4, 0xA2, 0x41, 0x8E, 0xB1}),
       units({0x3042, 0x0041, 0xFF71})},
      {"single byte above 0x7F", bytes({0x8E, 0x80}), units({0x0080})},
      {"NEC row 13", bytes({0xAD, 0xB5}), units({0x2160})},
      {"best fit", bytes({0x5C}), units({0x00A5})},
      {"unrepresentable", bytes({0x3F, 0x3F}), units({0xD83D, 0xDE00})},
      // IBM extensions take the code of their NEC-selected duplicate; the
      // rest of the user-defined area has no EUC-JP form.
      {"IBM extension", bytes({0xFC, 0xE2, 0xF9, 0xA1}), units({0x9AD9, 0x7E8A})},
      {"IBM small roman numeral", bytes({0xFC, 0xF1}), units({0x2170})},
      {"user-defined area", bytes({0x3F}), units({0xE000})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string out;
    utf16_to_eucjp(test.utf16, out);
    EXPECT_EQ(hex(out), hex(test.eucjp));
  }
}

TEST(EucJp, EveryUnitWithANativeCodeRoundTrips) {
  // The counter is wider than the unit, since a 16-bit one would wrap after 0xFFFF and never end
  // the loop.
  for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const auto unit16 = static_cast<std::uint16_t>(unit);
    const std::uint32_t native = utf16_char_to_native(unit16);
    if (native_char_to_utf16(native) != unit) continue;  // best fit or '?'
    const std::uint32_t eucjp = utf16_char_to_eucjp(unit16);
    // From F000 up a native code has no place in the JIS rows and needs a substitute; zero says
    // there is none. U+E000, native F040, therefore has to give '?', and every other unit that
    // gets this far has to read back.
    if (native >= 0xF000 && cp932_user_area_substitute(native) == 0) {
      ASSERT_EQ(eucjp, 0x3Fu) << std::hex << unit;
    } else {
      ASSERT_EQ(eucjp_char_to_utf16(eucjp), unit) << std::hex << unit << " " << eucjp;
    }
  }
}

// The rows hold in both directions. UTF-8 is copied without being decoded, as the lone FF shows: a
// decoder would have made it U+F8FF. The "stale" text checks that the output is replaced and not
// appended to.
TEST(Codesets, ConvertByTheGivenCodeSet) {
  const struct {
    std::uint8_t codeset;
    std::string utf8;
    std::string stored;
  } cases[] = {
      {CODESET_UTF8, bytes({0x61, 0x5C, 0xFF, 0xE3, 0x81, 0x82}), bytes({0x61, 0x5C, 0xFF, 0xE3, 0x81, 0x82})},
      {CODESET_NATIVE, "\xE3\x81\x82\\a", bytes({0x82, 0xA0, 0x5C, 0x61})},
      {CODESET_EUCJP, "\xE3\x81\x82\\a", bytes({0xA4, 0xA2, 0x5C, 0x61})},
  };
  for (const auto& test : cases) {
    // Cast because a uint8_t would be printed as a character, not a number.
    SCOPED_TRACE(static_cast<int>(test.codeset));
    std::string out = "stale";
    utf8_to_codeset(test.codeset, test.utf8, out);
    EXPECT_EQ(hex(out), hex(test.stored));
    out = "stale";
    codeset_to_utf8(test.codeset, test.stored, out);
    EXPECT_EQ(hex(out), hex(test.utf8));
  }
}

// An unknown code set clears the output, so a caller cannot mistake the text left from an earlier
// call for a result.
TEST(Codesets, OtherCodeSetsGiveEmptyStrings) {
  for (const int codeset : {0, 2, 3, 16, 19, 255}) {
    SCOPED_TRACE(codeset);
    std::string out = "stale";
    utf8_to_codeset(static_cast<std::uint8_t>(codeset), "name", out);
    EXPECT_EQ(out, "");
    out = "stale";
    codeset_to_utf8(static_cast<std::uint8_t>(codeset), "name", out);
    EXPECT_EQ(out, "");
  }
}

// Runs one conversion into an empty output and again into a filled one; the results must match.
// stale is taken by value, so the conversion works on a private copy. Whether the result is
// correct is left to the tests above.
template <typename Out, typename In, typename Convert>
void expect_replaces_output(const char* what, Convert convert, const In& in, Out stale) {
  SCOPED_TRACE(what);
  Out fresh;
  convert(in, fresh);
  convert(in, stale);
  EXPECT_TRUE(stale == fresh);
}

TEST(Converters, ReplaceWhatTheOutputHeld) {
  const std::string utf8 = "\xE3\x81\x82";
  const std::u16string utf16 = units({0x3042});
  expect_replaces_output("utf8_to_utf16", utf8_to_utf16, utf8, std::u16string(u"stale"));
  expect_replaces_output("utf16_to_utf8", utf16_to_utf8, utf16, std::string("stale"));
  expect_replaces_output("ucs4_to_utf8", ucs4_to_utf8, std::vector<std::uint32_t>{0x3042}, std::string("stale"));
  expect_replaces_output("utf8_to_ucs4", utf8_to_ucs4, utf8, std::vector<std::uint32_t>{1, 2});
  expect_replaces_output("native_to_utf16", native_to_utf16, bytes({0x82, 0xA0}), std::u16string(u"stale"));
  expect_replaces_output("utf16_to_native", utf16_to_native, utf16, std::string("stale"));
  expect_replaces_output("eucjp_to_utf16", eucjp_to_utf16, bytes({0xA4, 0xA2}), std::u16string(u"stale"));
  expect_replaces_output("utf16_to_eucjp", utf16_to_eucjp, utf16, std::string("stale"));
  // to_native and from_native also have a form that returns the string, so their bare names are
  // ambiguous as template arguments; the lambdas pick the form with an output parameter.
  const auto to_native_out = [](const std::string& in, std::string& out) { to_native(in, out); };
  const auto from_native_out = [](const std::string& in, std::string& out) { from_native(in, out); };
  expect_replaces_output("to_native", to_native_out, utf8, std::string("stale"));
  // The input comes from to_native instead of spelled-out bytes, so it suits whatever encoding
  // that call produces.
  expect_replaces_output("from_native", from_native_out, to_native(utf8), std::string("stale"));
}

TEST(ToNative, EmptyStaysEmpty) {
  EXPECT_EQ(to_native(""), "");
  EXPECT_EQ(from_native(""), "");
}

// A name counts as representable when converting it to the code set and back gives the same bytes.
// U+00A5 fails because it returns as a backslash, while a real '?' passes because it returns as
// itself. For UCS-4, E3 41 fails because it returns as EF A3 BF 41. Code set 3 turns "a" into an
// empty string and so fails, but an empty name is unchanged even there.
TEST(IsRepresentable, NameReadsBackUnchanged) {
  const struct {
    const char* what;
    std::uint8_t codeset;
    std::string utf8;
    bool representable;
  } cases[] = {
      {"UTF-8 takes any bytes", CODESET_UTF8, bytes({0xFF, 0xE3, 0x41}), true},
      {"UCS-4 beyond UTF-16", CODESET_UCS4, bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), true},
      {"UCS-4 and broken UTF-8", CODESET_UCS4, bytes({0xE3, 0x41}), false},
      {"UCS-4 and an encoded surrogate", CODESET_UCS4, bytes({0xED, 0xA0, 0x80}), false},
      {"UCS-4 and a byte order mark", CODESET_UCS4, bytes({0xEF, 0xBB, 0xBF}), false},
      {"native hiragana and backslash", CODESET_NATIVE, "\xE3\x81\x82\\", true},
      {"native question mark", CODESET_NATIVE, "?", true},
      {"native best fit", CODESET_NATIVE, "\xC2\xA5", false},
      {"native unrepresentable", CODESET_NATIVE, "\xE2\x80\x96", false},
      {"native outside the BMP", CODESET_NATIVE, "\xF0\x9F\x98\x80", false},
      {"native byte order mark", CODESET_NATIVE, "a\xEF\xBB\xBF", false},
      {"native user-defined area", CODESET_NATIVE, "\xEE\x80\x80", true},
      {"native IBM extension", CODESET_NATIVE, "\xE9\xAB\x99", true},
      {"EUC-JP IBM extension", CODESET_EUCJP, "\xE9\xAB\x99", true},
      {"EUC-JP user-defined area", CODESET_EUCJP, "\xEE\x80\x80", false},
      {"EUC-JP katakana", CODESET_EUCJP, "\xEF\xBD\xB1", true},
      {"unknown code set", 3, "a", false},
      {"empty name", 3, "", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(is_representable(test.codeset, test.utf8), test.representable);
  }
}

}  // namespace
}  // namespace vorn
