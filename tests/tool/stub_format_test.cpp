#include "tool/stub_format.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/pe_builder.hpp"

namespace vorn {
namespace {

executable_format format_of(const std::string& bytes) {
  return executable_format_of(
      std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

// The ELF identification and header up to e_type: class, data order,
// version, padding, then the type in that order.
std::string elf_head(char elf_class, char data_order, std::uint16_t type) {
  std::string head = std::string("\x7f" "ELF", 4) + elf_class + data_order + '\x01';
  head.resize(16, '\0');
  const char low = static_cast<char>(type & 0xFF);
  const char high = static_cast<char>(type >> 8);
  head += data_order == 1 ? std::string{low, high} : std::string{high, low};
  head.resize(64, '\0');
  return head;
}

TEST(StubFormat, KnowsProgramsOfBothSystems) {
  EXPECT_EQ(format_of(elf_head(2, 1, 2)), executable_format::elf);  // a 64-bit program
  EXPECT_EQ(format_of(elf_head(2, 1, 3)), executable_format::elf);  // position-independent
  EXPECT_EQ(format_of(elf_head(1, 2, 2)), executable_format::elf);  // 32-bit, big-endian
  EXPECT_EQ(format_of(testing::pe_stub()), executable_format::pe);
  testing::pe_stub_shape plus;
  plus.pe32_plus = true;
  EXPECT_EQ(format_of(testing::pe_stub(plus)), executable_format::pe);
}

TEST(StubFormat, RefusesWhatIsNoProgram) {
  EXPECT_EQ(format_of(elf_head(2, 1, 1)), executable_format::none);  // an object file
  EXPECT_EQ(format_of(elf_head(2, 1, 4)), executable_format::none);  // a core dump
  EXPECT_EQ(format_of(elf_head(3, 1, 2)), executable_format::none);  // no such class
  EXPECT_EQ(format_of(elf_head(2, 1, 2).substr(0, 17)), executable_format::none);
  EXPECT_EQ(format_of("#!/bin/sh\necho hello\n"), executable_format::none);
  EXPECT_EQ(format_of("MZ"), executable_format::none);
  EXPECT_EQ(format_of(testing::pe_stub().substr(0, 0x90)), executable_format::none);
  EXPECT_EQ(format_of(""), executable_format::none);
}

}  // namespace
}  // namespace vorn
