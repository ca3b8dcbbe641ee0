#pragma once
// Byte strings written as hex in test tables: "00 07 62 63".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

std::vector<std::uint8_t> from_hex(std::string_view hex);
std::string to_hex(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> bytes_of(std::string_view text);

}  // namespace vorn::testing
