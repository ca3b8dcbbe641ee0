// The converters common to every platform. Only the per-character native
// conversions and the native code set live in the backends; everything else
// is arithmetic on UTF-8, UTF-16, UCS-4 and the JIS codes.
//
// Malformed input never stops a conversion. Broken UTF-8 becomes U+F8FF and
// the byte that broke the sequence is read again; a UTF-16 surrogate takes
// the next unit as its partner whatever it is, and one that ends the input
// is dropped, as a lead byte or an EUC-JP first byte that ends it is.

#include "platform/text.hpp"

#include <algorithm>
#include <optional>

#include "platform/cp932.hpp"

namespace vorn {
namespace {

constexpr std::uint32_t BROKEN_UTF8 = 0xF8FF;
constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;
constexpr std::uint32_t DEFAULT_CHARACTER = 0x3F;

std::uint8_t byte_at(const std::string& text, std::size_t index) {
  return static_cast<std::uint8_t>(text[index]);
}

std::uint32_t high_byte(std::uint32_t code) { return (code >> 8) & 0xFF; }
std::uint32_t low_byte(std::uint32_t code) { return code & 0xFF; }

// Replaces the low 16 bits of `code` by the bytes `high` and `low`, each cut
// to a byte.
std::uint32_t with_low_bytes(std::uint32_t code, std::uint32_t high, std::uint32_t low) {
  return (code & ~0xFFFFu) | ((high & 0xFF) << 8) | (low & 0xFF);
}

// Calls `sink` with the value of each character of `in`, byte order marks
// left out.
template <typename Sink>
void decode_utf8(const std::string& in, Sink sink) {
  std::size_t next = 0;
  while (next < in.size()) {
    const utf8_character character = read_utf8_character(in, next);
    const std::uint32_t value = character.broken ? BROKEN_UTF8 : character.value;
    if (value != BYTE_ORDER_MARK) sink(value);
  }
}

bool is_surrogate(std::uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

std::uint32_t joined_surrogates(std::uint32_t first, std::uint32_t second) {
  return (((first & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000;
}

// The first byte of an EUC-JP pair: a JIS X 0208 row, or the prefixes of
// half-width katakana (0x8E) and JIS X 0212 (0x8F).
bool is_eucjp_pair_first_byte(std::uint32_t byte) {
  return byte == 0x8E || byte == 0x8F || (byte >= 0xA1 && byte <= 0xFE);
}

}  // namespace

// A sequence cut short by the end of the input keeps the bits it gathered.
utf8_character read_utf8_character(const std::string& in, std::size_t& next) {
  const std::uint8_t first = byte_at(in, next++);
  int continuations = 0;
  utf8_character character{first, false};
  if (first >= 0xFE) {
    character.broken = true;
  } else if (first >= 0xFC) {
    continuations = 5;
    character.value = first & 0x01u;
  } else if (first >= 0xF8) {
    continuations = 4;
    character.value = first & 0x03u;
  } else if (first >= 0xF0) {
    continuations = 3;
    character.value = first & 0x07u;
  } else if (first >= 0xE0) {
    continuations = 2;
    character.value = first & 0x0Fu;
  } else if (first >= 0x80) {  // a stray continuation byte too
    continuations = 1;
    character.value = first & 0x1Fu;
  }
  for (; continuations > 0 && next < in.size(); --continuations) {
    const std::uint8_t byte = byte_at(in, next);
    if ((byte & 0xC0) != 0x80) {
      character.broken = true;
      break;
    }
    character.value = character.value * 64 + (byte & 0x3Fu);
    ++next;
  }
  return character;
}

std::string to_native(const std::string& utf8) {
  std::string out;
  to_native(utf8, out);
  return out;
}

std::string from_native(const std::string& native) {
  std::string out;
  from_native(native, out);
  return out;
}

void utf8_to_codeset(std::uint8_t codeset, const std::string& utf8, std::string& out) {
  std::u16string units;
  switch (codeset) {
    case CODESET_UTF8:
      out = utf8;
      return;
    case CODESET_NATIVE:
      utf8_to_utf16(utf8, units);
      utf16_to_native(units, out);
      return;
    case CODESET_EUCJP:
      utf8_to_utf16(utf8, units);
      utf16_to_eucjp(units, out);
      return;
    default:
      out.clear();
  }
}

void codeset_to_utf8(std::uint8_t codeset, const std::string& bytes, std::string& out) {
  std::u16string units;
  switch (codeset) {
    case CODESET_UTF8:
      out = bytes;
      return;
    case CODESET_NATIVE:
      native_to_utf16(bytes, units);
      utf16_to_utf8(units, out);
      return;
    case CODESET_EUCJP:
      eucjp_to_utf16(bytes, units);
      utf16_to_utf8(units, out);
      return;
    default:
      out.clear();
  }
}

bool is_representable(std::uint8_t codeset, const std::string& utf8) {
  std::string back;
  if (codeset == CODESET_UTF8) return true;
  if (codeset == CODESET_UCS4) {
    std::vector<std::uint32_t> values;
    utf8_to_ucs4(utf8, values);
    // Read back, such a value would make a name that no UTF-16 can hold.
    if (std::any_of(values.begin(), values.end(), is_surrogate)) return false;
    ucs4_to_utf8(values, back);
  } else {
    std::string stored;
    utf8_to_codeset(codeset, utf8, stored);
    codeset_to_utf8(codeset, stored, back);
  }
  return back == utf8;
}

void utf8_to_utf16(const std::string& in, std::u16string& out) {
  out.clear();
  decode_utf8(in, [&out](std::uint32_t value) {
    if (value > 0x10FFFF) value = BROKEN_UTF8;
    if (value < 0x10000) {
      out.push_back(static_cast<char16_t>(value));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 | ((value - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (value & 0x3FF)));
    }
  });
}

void utf8_to_ucs4(const std::string& in, std::vector<std::uint32_t>& out) {
  out.clear();
  decode_utf8(in, [&out](std::uint32_t value) { out.push_back(value); });
}

void utf16_to_utf8(const std::u16string& in, std::string& out) {
  out.clear();
  for (std::size_t index = 0; index < in.size(); ++index) {
    std::uint32_t value = in[index];
    if (is_surrogate(value)) {
      if (index + 1 == in.size()) break;
      value = joined_surrogates(value, in[++index]);
    }
    if (value != BYTE_ORDER_MARK) encode_utf8(value, out);
  }
}

// Values that are dropped (byte order marks, those beyond 0x7FFFFFFF) take
// no part in the pairing, so that what is written never holds a high
// surrogate right before a low one, which would read back as a pair.
void ucs4_to_utf8(const std::vector<std::uint32_t>& in, std::string& out) {
  out.clear();
  std::optional<std::uint32_t> high;
  for (const std::uint32_t value : in) {
    if (value == BYTE_ORDER_MARK || value > 0x7FFFFFFF) continue;
    if (high && value >= 0xDC00 && value <= 0xDFFF) {
      encode_utf8(joined_surrogates(*high, value), out);
      high.reset();
      continue;
    }
    if (high) encode_utf8(*high, out);
    high.reset();
    if (value >= 0xD800 && value <= 0xDBFF) {
      high = value;
    } else {
      encode_utf8(value, out);
    }
  }
  if (high) encode_utf8(*high, out);
}

void encode_utf8(std::uint32_t value, std::string& out) {
  // Marks of the first byte by the number of continuation bytes.
  constexpr std::uint8_t first_byte_marks[] = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  if (value > 0x7FFFFFFF) return;
  const int continuations = value < 0x80        ? 0
                            : value < 0x800     ? 1
                            : value < 0x10000   ? 2
                            : value < 0x200000  ? 3
                            : value < 0x4000000 ? 4
                                                : 5;
  out.push_back(static_cast<char>(first_byte_marks[continuations] | (value >> (6 * continuations))));
  for (int group = continuations - 1; group >= 0; --group) {
    out.push_back(static_cast<char>(0x80 | ((value >> (6 * group)) & 0x3F)));
  }
}

void native_to_utf16(const std::string& in, std::u16string& out) {
  out.clear();
  std::size_t next = 0;
  while (next < in.size()) {
    const std::uint8_t byte = byte_at(in, next++);
    if (!is_sjis_lead_byte(byte)) {
      out.push_back(native_char_to_utf16(byte));
      continue;
    }
    if (next == in.size()) break;
    const std::uint8_t trail = byte_at(in, next);
    // A lead byte without a trail byte is dropped; the byte after it starts
    // the next character.
    if (is_sjis_trail_byte(trail)) {
      out.push_back(native_char_to_utf16(byte * 256u + trail));
      ++next;
    }
  }
}

void utf16_to_native(const std::u16string& in, std::string& out) {
  out.clear();
  for (const char16_t unit : in) {
    const std::uint32_t code = utf16_char_to_native(unit);
    const auto high = static_cast<std::uint8_t>(high_byte(code));
    const auto low = static_cast<std::uint8_t>(low_byte(code));
    if (is_sjis_lead_byte(high) && is_sjis_trail_byte(low)) out.push_back(static_cast<char>(high));
    out.push_back(static_cast<char>(low));
  }
}

void eucjp_to_utf16(const std::string& in, std::u16string& out) {
  out.clear();
  std::size_t next = 0;
  while (next < in.size()) {
    std::uint32_t code = byte_at(in, next++);
    if (code >= 0x80) {
      if (next == in.size()) break;
      code = code * 256 + byte_at(in, next++);
      if (code >= 0x8FA0 && code <= 0x8FFF) {  // JIS X 0212: three bytes
        if (next == in.size()) break;
        code = code * 256 + byte_at(in, next++);
      }
    }
    out.push_back(eucjp_char_to_utf16(code));
  }
}

void utf16_to_eucjp(const std::u16string& in, std::string& out) {
  out.clear();
  for (const char16_t unit : in) {
    const std::uint32_t code = utf16_char_to_eucjp(unit);
    if (code >= 0x8080) out.push_back(static_cast<char>(high_byte(code)));
    out.push_back(static_cast<char>(low_byte(code)));
  }
}

std::uint16_t eucjp_char_to_utf16(std::uint32_t code) {
  if (code >= 0x80 && !is_eucjp_pair_first_byte(high_byte(code))) return NO_NATIVE_CHARACTER;
  // A JIS X 0212 code keeps only its last two bytes, read as JIS X 0208.
  const std::uint32_t jis = eucjp_to_jis(code);
  const std::uint32_t native = jis < 0x100 ? jis : jis_to_sjis(jis & 0xFFFF);
  return native_char_to_utf16(native);
}

std::uint32_t utf16_char_to_eucjp(std::uint16_t unit) {
  std::uint32_t native = utf16_char_to_native(unit);
  if (native >= 0xF000) {
    native = cp932_user_area_substitute(native);
    if (native == 0) native = DEFAULT_CHARACTER;
  }
  const std::uint32_t jis = native < 0x100 ? native : sjis_to_jis(native);
  return jis_to_eucjp(jis) & 0xFFFF;
}

std::uint32_t eucjp_to_jis(std::uint32_t code) {
  if ((code & 0xFFFF) < 0x80) return code;
  if (high_byte(code) == 0x8E) return low_byte(code);  // half-width katakana
  return with_low_bytes(code, high_byte(code) - 0x80, low_byte(code) - 0x80);
}

std::uint32_t jis_to_eucjp(std::uint32_t code) {
  if (code < 0x80) return code;
  if (code <= 0xFF) return code + 0x8E00;
  return with_low_bytes(code, high_byte(code) + 0x80, low_byte(code) + 0x80);
}

std::uint32_t jis_to_sjis(std::uint32_t code) {
  const int row = static_cast<int>(high_byte(code));
  const int cell = static_cast<int>(low_byte(code));
  int lead = (row - 0x21) / 2 + 0x81;  // truncates toward zero below row 0x21
  if (lead >= 0xA0) lead += 0x40;
  int trail = 0;
  if (row % 2 == 1) {
    trail = (cell + 0x1F) & 0xFF;
    if (trail >= 0x7F) ++trail;  // the trail bytes skip 0x7F
  } else {
    trail = cell + 0x7E;
  }
  return with_low_bytes(0, static_cast<std::uint32_t>(lead), static_cast<std::uint32_t>(trail));
}

std::uint32_t sjis_to_jis(std::uint32_t code) {
  const std::uint32_t lead = high_byte(code);
  std::uint32_t trail = low_byte(code);
  if (lead >= 0xF0) return code;  // the user-defined area has no JIS form
  const std::uint32_t row_pair = (lead < 0xA0 ? lead - 0x70 : lead - 0xB0) & 0xFF;
  if (trail >= 0x80) --trail;
  if (trail >= 0x9E) return with_low_bytes(0, 2 * row_pair, trail - 0x7D);
  return with_low_bytes(0, 2 * row_pair - 1, trail - 0x1F);
}

}  // namespace vorn
