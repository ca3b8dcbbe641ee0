#pragma once
// Text encodings. Inside the system all text is UTF-8; names stored in an
// archive arrive in one of four code sets and are converted at once, and text
// becomes native only at the boundary (file-system calls, console output).
// Every conversion goes through UTF-16. Code set 17 is code page 932
// (Shift-JIS as Windows has it) on every system, whatever the machine's own
// code page, converted one character at a time: through the system's calls
// for that code page on Windows, through the built-in table elsewhere.
//
// Every string converter takes its input by reference, leaves it unchanged,
// clears its output and then appends to it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shift_jis.hpp"

namespace vorn {

inline constexpr std::uint8_t CODESET_UTF8 = 1;
inline constexpr std::uint8_t CODESET_UCS4 = 2;
inline constexpr std::uint8_t CODESET_NATIVE = 17;  // code page 932
inline constexpr std::uint8_t CODESET_EUCJP = 18;

// UTF-8 to the platform's native form and back: the narrow form in which
// paths and names pass between the program and the platform layer, UTF-8 on
// every system. On POSIX the native form of a path uses '/' where the
// internal form has '\', and a backslash of a native name, which is no
// separator there, is NATIVE_BACKSLASH inside: no other internal text holds
// that byte (archives store their separator as NUL, which reads as '\'), so
// a user's path with a backslash in a name is used as given. On Windows the
// native form is the name the system will hold, which differs from the
// internal one only where that is no valid UTF-8 (platform/win32/wide_names),
// and a '/' of a native path, a separator there too, is '\' inside.
inline constexpr char NATIVE_BACKSLASH = '\0';
void to_native(const std::string& utf8, std::string& out);
void from_native(const std::string& native, std::string& out);
std::string to_native(const std::string& utf8);
std::string from_native(const std::string& native);

// The same conversions for an explicit code set (1, 17 or 18; any other
// value gives an empty string), without the separator change.
void utf8_to_codeset(std::uint8_t codeset, const std::string& utf8, std::string& out);
void codeset_to_utf8(std::uint8_t codeset, const std::string& bytes, std::string& out);

// True when a name stored in `codeset` (1, 2, 17 or 18) reads back as exactly
// `utf8`: converted there and back it is unchanged. Code set 1 takes any
// bytes. In 17 and 18 a character that becomes the default character '?'
// (without being '?'), a best-fit character, a byte order mark or a character
// outside the Basic Multilingual Plane is not representable; in 2 broken
// UTF-8 and encoded surrogates are not. Any other code set represents only
// the empty name.
bool is_representable(std::uint8_t codeset, const std::string& utf8);

// Broken UTF-8 (a first byte 0xFE or 0xFF, a continuation missing before
// another byte) becomes U+F8FF; the byte that breaks a sequence starts the
// next character. Byte order marks are dropped. Values above U+10FFFF, which
// the five- and six-byte forms reach, have no UTF-16 form and become U+F8FF
// too. utf8_to_ucs4 reads UTF-8 by the same rules but keeps such values.
void utf8_to_utf16(const std::string& in, std::u16string& out);
// One character of UTF-8 as utf8_to_utf16 reads it, starting at in[next]
// (which must be inside `in`); `next` moves past it. A broken sequence
// (which those rules make U+F8FF) is flagged, its value then meaningless.
struct utf8_character {
  std::uint32_t value;
  bool broken;
};
utf8_character read_utf8_character(const std::string& in, std::size_t& next);
// A surrogate (high or low) is joined with the unit after it, whatever that
// is; a surrogate in last position is dropped.
void utf16_to_utf8(const std::u16string& in, std::string& out);
// A high surrogate followed by a low one is joined with it; a surrogate
// without its partner is written as itself, three bytes that are no
// well-formed UTF-8, so that a name holding one is refused where names must
// become UTF-16 (platform/name_rules.hpp) rather than turned into another.
void ucs4_to_utf8(const std::vector<std::uint32_t>& in, std::string& out);
void utf8_to_ucs4(const std::string& in, std::vector<std::uint32_t>& out);
void native_to_utf16(const std::string& in, std::u16string& out);
void utf16_to_native(const std::u16string& in, std::string& out);
void eucjp_to_utf16(const std::string& in, std::u16string& out);
void utf16_to_eucjp(const std::u16string& in, std::string& out);

// Appends 0 to 6 bytes; values above 0x7FFFFFFF append nothing.
void encode_utf8(std::uint32_t value, std::string& out);

// One character of code set 17 (one byte, or lead * 256 + trail), converted
// by one call of the system's conversion of code page 932 on Windows and by
// the code page 932 table elsewhere; codes below 0x80 are returned
// unchanged.
std::uint16_t native_char_to_utf16(std::uint32_t code);
// The unit's native code, or the default character '?' (0x3F).
std::uint32_t utf16_char_to_native(std::uint16_t unit);
// A code of 0x80 or more whose pair (its low 16 bits) starts with a byte
// other than 0x8E, 0x8F and 0xA1 to 0xFE is no EUC-JP character and gives
// NO_NATIVE_CHARACTER.
std::uint16_t eucjp_char_to_utf16(std::uint32_t code);
// The user-defined area of Shift-JIS (lead 0xF0 and above) has no JIS X 0208
// form. Its codes that code page 932 also holds below that area (the IBM
// extensions, duplicated in the NEC rows) take the EUC-JP code of that
// duplicate; the others become '?'.
std::uint32_t utf16_char_to_eucjp(std::uint16_t unit);

// The arithmetic between EUC-JP, JIS X 0208 and Shift-JIS codes. Each byte
// is computed by itself, modulo 256.
std::uint32_t eucjp_to_jis(std::uint32_t code);
std::uint32_t jis_to_sjis(std::uint32_t code);
std::uint32_t sjis_to_jis(std::uint32_t code);
std::uint32_t jis_to_eucjp(std::uint32_t code);

}  // namespace vorn
