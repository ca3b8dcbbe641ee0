#include "archive/console_name.hpp"

#include "platform/text.hpp"

namespace vorn {

std::string without_control_bytes(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

std::string console_name(const std::string& utf8) {
  return without_control_bytes(to_native(utf8));
}

}  // namespace vorn
