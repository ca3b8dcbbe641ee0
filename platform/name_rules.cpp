#include "platform/name_rules.hpp"

#include <array>

#include "platform/utf8_characters.hpp"

namespace vorn {

namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `lower` must already be in lower case, since only `text` is folded.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 6> plain_devices = {"con", "prn", "aux", "nul",
                                                            "conin$", "conout$"};
constexpr std::array<std::string_view, 2> numbered_devices = {"com", "lpt"};

// The system takes a device from the part before the first dot, spaces at
// its end ignored: "nul.txt" and "con .log" open devices too.
bool is_device_name(std::string_view component) {
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const std::string_view device : plain_devices) {
    if (equals_ignoring_case(stem, device)) return true;
  }
  // The length is tested first so that stem[3] exists: "com1" goes on to the comparison, while
  // "com0" and "com10" are plain names.
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  for (const std::string_view device : numbered_devices) {
    if (equals_ignoring_case(stem.substr(0, 3), device)) return true;
  }
  return false;
}

}  // namespace

bool windows_reserves_component(std::string_view component) {
  if (!component.empty() && (component.back() == '.' || component.back() == ' ')) return true;
  return is_device_name(component);
}

bool is_well_formed_utf8(std::string_view utf8) {
  for (std::size_t position = 0; position < utf8.size();) {
    const text_character character = character_at(utf8, position);
    if (is_escaped_byte(character.code)) return false;
    position += character.length;
  }
  return true;
}

bool windows_forbids_name(std::string_view component) {
  if (component.find_first_of("<>:\"|?*") != std::string_view::npos) return true;
  for (const char c : component) {
    // Without the cast, where char is signed, UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters.
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return windows_reserves_component(component);
}

}  // namespace vorn
