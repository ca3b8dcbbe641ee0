// The built-in code page 932 table against the Windows calls it stands in
// for on POSIX: every code of one or two bytes, and every UTF-16 unit. The
// calls name code page 932 themselves, whatever the ANSI code page is.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/cp932.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

// Collects disagreements, showing the first few.
class mismatches {
 public:
  void add(std::uint32_t input, std::uint32_t system, std::uint32_t table) {
    if (++count_ > 16) return;
    char line[64];
    std::snprintf(line, sizeof line, "%04X: system %04X, table %04X\n", input, system, table);
    shown_ += line;
  }
  int count() const { return count_; }
  const std::string& shown() const { return shown_; }

 private:
  int count_ = 0;
  std::string shown_;
};

TEST(Cp932Table, DecodesEveryCodeAsTheSystem) {
  mismatches found;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const std::uint16_t system = native_char_to_utf16(code);
    const std::uint16_t table = cp932_char_to_utf16(code);
    if (system != table) found.add(code, system, table);
  }
  EXPECT_EQ(found.count(), 0) << found.shown();
}

TEST(Cp932Table, EncodesEveryUnitAsTheSystem) {
  mismatches found;
  for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::uint32_t system = utf16_char_to_native(static_cast<std::uint16_t>(unit));
    const std::uint32_t table = utf16_char_to_cp932(static_cast<std::uint16_t>(unit));
    if (system != table) found.add(unit, system, table);
  }
  EXPECT_EQ(found.count(), 0) << found.shown();
}

}  // namespace
}  // namespace vorn
