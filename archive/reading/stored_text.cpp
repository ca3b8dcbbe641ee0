#include "archive/reading/stored_text.hpp"

#include <string_view>
#include <vector>

#include "archive/layout.hpp"
#include "archive/writing/header_encoding.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

bool append_component(std::uint8_t codeset, const std::string& component, std::string& out) {
  if (component.find('\0') != std::string::npos) return false;
  if (!is_representable(codeset, component)) return false;
  if (codeset == CODESET_UTF8) {
    out += component;
  } else if (codeset == CODESET_UCS4) {
    std::vector<std::uint32_t> units;
    utf8_to_ucs4(component, units);
    for (const std::uint32_t unit : units) append_be32(out, unit);
  } else {
    std::string converted;
    utf8_to_codeset(codeset, component, converted);
    out += converted;
  }
  return true;
}

}  // namespace

bool encode_stored_text(std::uint8_t codeset, const std::string& utf8, std::string& out) {
  out.clear();
  if (!is_archive_codeset(codeset)) return false;
  const std::size_t separator_size = codeset == CODESET_UCS4 ? 4 : 1;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = utf8.find('\\', begin);
    if (!append_component(codeset, utf8.substr(begin, end - begin), out)) return false;
    if (end == std::string::npos) return true;
    out.append(separator_size, '\0');
    begin = end + 1;
  }
}

}  // namespace vorn
