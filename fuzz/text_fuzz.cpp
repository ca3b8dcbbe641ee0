// Any bytes through every text converter: as UTF-8, as native (Shift-JIS
// structured) and EUC-JP bytes, as big-endian UTF-16 units and UCS-4 values.
//
// No converter reports errors, so the checks are on what comes out:
// - UTF-8 producers write only the forms encode_utf8 writes: each value in
//   its shortest form of one to six bytes, never a byte order mark, never a
//   surrogate but one without its partner in UCS-4, never above U+10FFFF
//   when the value came from UTF-16 and never above 0x7FFFFFFF at all; and
//   reading such UTF-8 back gives the same values, so a second round trip
//   changes nothing;
// - native and EUC-JP producers write one character per unit, which the
//   matching reader turns back into one unit each, and a second round trip
//   through them changes nothing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "platform/name_rules.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t LARGEST_UTF16_VALUE = 0x10FFFF;
constexpr std::uint32_t LARGEST_UTF8_VALUE = 0x7FFFFFFF;

// Written independently of the converters: the first byte gives the count
// of continuation bytes, and the value must need that many. With
// `lone_surrogates` a surrogate may stand by itself, but never a high one
// right before a low one, which make a pair.
bool is_well_formed_utf8(const std::string& text, std::uint32_t largest_value,
                         bool lone_surrogates = false) {
  constexpr std::uint32_t SMALLEST_OF_LENGTH[] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  std::size_t next = 0;
  bool after_high_surrogate = false;
  while (next < text.size()) {
    const auto first = static_cast<std::uint8_t>(text[next++]);
    int continuations = 0;
    std::uint32_t value = first;
    if (first >= 0x80) {
      // Count the leading one bits: two to six mark a first byte.
      int ones = 0;
      while (ones < 8 && (first & (0x80u >> ones)) != 0) ++ones;
      if (ones < 2 || ones > 6) return false;
      continuations = ones - 1;
      value = first & (0x7Fu >> ones);
    }
    for (int k = 0; k < continuations; ++k) {
      if (next == text.size()) return false;
      const auto byte = static_cast<std::uint8_t>(text[next++]);
      if ((byte & 0xC0) != 0x80) return false;
      value = value << 6 | (byte & 0x3Fu);
    }
    if (value < SMALLEST_OF_LENGTH[continuations] || value > largest_value) return false;
    if (value == 0xFEFF) return false;
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (surrogate && (!lone_surrogates || (after_high_surrogate && value >= 0xDC00))) return false;
    after_high_surrogate = surrogate && value < 0xDC00;
  }
  return true;
}

std::u16string as_units(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
  }
  return units;
}

std::vector<std::uint32_t> as_values(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint32_t> values;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    values.push_back(std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                     std::uint32_t{bytes[i + 2]} << 8 | bytes[i + 3]);
  }
  return values;
}

// UTF-8 made from UTF-16 units.
void check_from_units(const std::u16string& units) {
  std::string utf8;
  utf16_to_utf8(units, utf8);
  FUZZ_CHECK(is_well_formed_utf8(utf8, LARGEST_UTF16_VALUE));
  std::u16string again;
  utf8_to_utf16(utf8, again);
  std::string twice;
  utf16_to_utf8(again, twice);
  FUZZ_CHECK(twice == utf8);
}

void check_utf8_input(const std::string& bytes) {
  std::u16string units;
  utf8_to_utf16(bytes, units);
  for (const char16_t unit : units) FUZZ_CHECK(unit != 0xFEFF);
  check_from_units(units);

  std::vector<std::uint32_t> values;
  utf8_to_ucs4(bytes, values);
  for (const std::uint32_t value : values) FUZZ_CHECK(value != 0xFEFF);
}

void check_ucs4_input(const std::vector<std::uint32_t>& values) {
  std::string utf8;
  ucs4_to_utf8(values, utf8);
  FUZZ_CHECK(is_well_formed_utf8(utf8, LARGEST_UTF8_VALUE, true));
  std::vector<std::uint32_t> again;
  utf8_to_ucs4(utf8, again);
  std::string twice;
  ucs4_to_utf8(again, twice);
  FUZZ_CHECK(twice == utf8);

  for (const std::uint32_t value : values) {
    std::string one;
    encode_utf8(value, one);
    if (value > LARGEST_UTF8_VALUE) {
      FUZZ_CHECK(one.empty());
      continue;
    }
    std::vector<std::uint32_t> decoded;
    utf8_to_ucs4(one, decoded);
    // A byte order mark is written like any value but dropped on reading.
    FUZZ_CHECK(decoded == (value == 0xFEFF ? std::vector<std::uint32_t>{}
                                           : std::vector<std::uint32_t>{value}));
  }
}

// A converter pair between UTF-16 and a multi-byte code set.
struct multibyte_pair {
  void (*to_units)(const std::string&, std::u16string&);
  void (*from_units)(const std::u16string&, std::string&);
};

constexpr multibyte_pair NATIVE_PAIR{native_to_utf16, utf16_to_native};
constexpr multibyte_pair EUCJP_PAIR{eucjp_to_utf16, utf16_to_eucjp};

void check_multibyte(const multibyte_pair& pair, const std::string& bytes,
                     const std::u16string& units) {
  std::u16string read;
  pair.to_units(bytes, read);
  check_from_units(read);

  const std::u16string* const sources[] = {&read, &units};
  for (const std::u16string* source : sources) {
    std::string written;
    pair.from_units(*source, written);
    std::u16string back;
    pair.to_units(written, back);
    FUZZ_CHECK(back.size() == source->size());
    std::string rewritten;
    pair.from_units(back, rewritten);
    FUZZ_CHECK(rewritten == written);
  }
}

void check_codesets(const std::string& bytes) {
  for (const std::uint8_t codeset : {CODESET_UTF8, CODESET_UCS4, CODESET_NATIVE, CODESET_EUCJP,
                                     std::uint8_t{0}, std::uint8_t{3}}) {
    std::string utf8;
    codeset_to_utf8(codeset, bytes, utf8);
    if (codeset == CODESET_UTF8) {
      FUZZ_CHECK(utf8 == bytes);
    } else if (codeset == CODESET_NATIVE || codeset == CODESET_EUCJP) {
      FUZZ_CHECK(is_well_formed_utf8(utf8, LARGEST_UTF16_VALUE));
    } else {
      FUZZ_CHECK(utf8.empty());
    }
    std::string stored;
    utf8_to_codeset(codeset, bytes, stored);
    if (codeset == CODESET_UTF8) FUZZ_CHECK(stored == bytes);
    if (codeset != CODESET_UTF8 && codeset != CODESET_NATIVE && codeset != CODESET_EUCJP) {
      FUZZ_CHECK(stored.empty());
    }
  }

  // The platform's own boundary: a name from the system (the program's own
  // path, a typed directory) arrives as UTF-8 and reaches the system again
  // as the same name, whenever the system can hold it.
  const std::string arrived = from_native(bytes);
  if (system_names_exactly(arrived)) FUZZ_CHECK(from_native(to_native(arrived)) == arrived);
}

// The arithmetic between Shift-JIS and JIS X 0208 inverts itself over the
// 94 x 94 rows and cells of JIS X 0208.
void check_jis_arithmetic(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint32_t row = 0x21 + bytes[i] % 94;
    const std::uint32_t cell = 0x21 + bytes[i + 1] % 94;
    const std::uint32_t jis = row << 8 | cell;
    const std::uint32_t sjis = jis_to_sjis(jis);
    FUZZ_CHECK(is_sjis_lead_byte(static_cast<std::uint8_t>(sjis >> 8)));
    FUZZ_CHECK(is_sjis_trail_byte(static_cast<std::uint8_t>(sjis)));
    FUZZ_CHECK(sjis_to_jis(sjis) == jis);
    FUZZ_CHECK(eucjp_to_jis(jis_to_eucjp(jis)) == jis);
  }
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  const std::span<const std::uint8_t> input(data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string units = as_units(input);

  check_utf8_input(bytes);
  check_from_units(units);
  check_ucs4_input(as_values(input));
  check_multibyte(NATIVE_PAIR, bytes, units);
  check_multibyte(EUCJP_PAIR, bytes, units);
  check_codesets(bytes);
  check_jis_arithmetic(input);
  return 0;
}
