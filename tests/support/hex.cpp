/*
 * Turns spaced hex text into bytes and back, and plain text into bytes, for test tables.
 */
#include "tests/support/hex.hpp"

#include <cstdio>
#include <stdexcept>

namespace vorn::testing {

std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  // The first digit of a pair waits here; -1 means none is waiting. Spaces are skipped even inside
  // a pair, so "0 7" gives the byte 7.
  int high = -1;
  for (char c : hex) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c == ' ') continue;
    else throw std::invalid_argument("not a hex digit");
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  for (std::uint8_t byte : bytes) {
    // Two digits and the NUL take three of the four chars.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    if (!hex.empty()) hex += ' ';
    hex += digits;
  }
  return hex;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace vorn::testing
