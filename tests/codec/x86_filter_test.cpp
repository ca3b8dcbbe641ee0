/*
 * Checks a reversible in-place filter that replaces the relative offsets of x86 calls (0xE8) and
 * jumps (0xE9) with their targets, and the header check that recognises x86 programs. Helpers
 * build the inputs: pseudo-random bytes, synthetic call sequences, and minimal ELF and PE
 * beginnings. The filter is tested by a round trip, by exact expected bytes, and by the repetition
 * it brings out.
 */
#include "codec/x86_filter.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vorn {
namespace {

std::vector<std::uint8_t> noise(std::size_t size, unsigned seed) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) {
    // Unsigned arithmetic wraps, so a seed gives the same bytes in every run. The byte is taken
    // from bits 23 to 30 because the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 23);
  }
  return bytes;
}

// Calls to a few functions from many places, as code has them.
std::vector<std::uint8_t> calls(std::size_t count) {
  std::vector<std::uint8_t> code;
  for (std::size_t i = 0; i < count; ++i) {
    const auto target = static_cast<std::int32_t>(0x1000 * (i % 7));
    // An x86 relative offset counts from the end of the five-byte instruction. For i = 1 the code
    // holds 6 bytes and the target is 0x1000, so the offset is 0x1000 - 11 = 0xFF5.
    const auto offset = static_cast<std::uint32_t>(target - static_cast<std::int32_t>(code.size() + 5));
    code.push_back(i % 3 == 0 ? 0xE9 : 0xE8);
    for (unsigned b = 0; b < 4; ++b) code.push_back(static_cast<std::uint8_t>(offset >> (8 * b)));
    code.push_back(0x90);
  }
  return code;
}

TEST(X86Filter, RestoresWhatItChangedWhateverTheBytes) {
  // The short inputs end before an opcode has its four offset bytes, and in the run of 0xE8 the
  // offset bytes look like opcodes themselves.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {}, {0xE8}, {0xE8, 0, 0, 0}, {0xE8, 1, 2, 3, 0}, {0xE9, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8},
      {0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8, 0xE8},
      noise(100000, 1), noise(3, 2), calls(5000)};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::vector<std::uint8_t> bytes = inputs[i];
    x86_filter_encode(bytes.data(), bytes.size());
    x86_filter_decode(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, inputs[i]) << "input " << i;
  }
}

TEST(X86Filter, TurnsNearOffsetsIntoTargetsAndLeavesFarOnes) {
  // A call at 0 to 0x15 (offset 0x10), one at 5 back to 0 (offset -10), and
  // a jump whose offset reaches beyond 16 MiB.
  std::vector<std::uint8_t> code = {0xE8, 0x10, 0, 0, 0, 0xE8, 0xF6, 0xFF, 0xFF, 0xFF,
                                    0xE9, 0, 0, 0, 0x10};
  x86_filter_encode(code.data(), code.size());
  const std::vector<std::uint8_t> expected = {0xE8, 0x15, 0, 0, 0, 0xE8, 0, 0, 0, 0,
                                              0xE9, 0, 0, 0, 0x10};
  EXPECT_EQ(code, expected);
  // Calls to one function from many places come out alike: the calls
  // repeat every 21 instructions of 6 bytes once filtered, not before.
  std::vector<std::uint8_t> many = calls(700);
  // Opcodes repeat every 3 calls and targets every 7, so both line up after 21. Unfiltered, the
  // same call one period later has an offset smaller by 126: -5 for the first call, -131 for the
  // 22nd.
  constexpr std::size_t period = 6 * 21;
  EXPECT_NE(std::memcmp(many.data(), many.data() + period, period), 0);
  x86_filter_encode(many.data(), many.size());
  EXPECT_EQ(std::memcmp(many.data(), many.data() + period, period), 0);
}

std::vector<std::uint8_t> elf_start(std::uint16_t machine, std::uint8_t data_encoding = 1) {
  std::vector<std::uint8_t> header(64, 0);
  std::memcpy(header.data(), "\x7F" "ELF", 4);
  header[4] = 2;
  header[5] = data_encoding;
  // Written low byte first even when data_encoding is 2, so ElfBigEndian differs from ElfX86_64 in
  // byte 5 alone.
  header[18] = static_cast<std::uint8_t>(machine);
  header[19] = static_cast<std::uint8_t>(machine >> 8);
  return header;
}

std::vector<std::uint8_t> pe_start(std::uint16_t machine, std::uint32_t header_at = 0x80) {
  std::vector<std::uint8_t> image(0x200, 0);
  image[0] = 'M';
  image[1] = 'Z';
  for (unsigned b = 0; b < 4; ++b) image[0x3C + b] = static_cast<std::uint8_t>(header_at >> (8 * b));
  // A header placed past the 0x200 bytes is not written; the image then holds only the pointer at
  // 0x3C, leading outside the buffer.
  if (header_at + 6 <= image.size()) {
    std::memcpy(image.data() + header_at, "PE\0\0", 4);
    image[header_at + 4] = static_cast<std::uint8_t>(machine);
    image[header_at + 5] = static_cast<std::uint8_t>(machine >> 8);
  }
  return image;
}

TEST(X86Filter, KnowsX86ProgramsByTheirHeaders) {
  struct start_case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool x86;
  };
  const std::string text = "#include <stdio.h>\nint main(void) { return 0; }\n";
  std::vector<std::uint8_t> cut = elf_start(62);
  // Keeps byte 18, the low half of the machine field, and drops byte 19.
  cut.resize(19);
  const std::vector<start_case> cases = {
      {"ElfX86_64", elf_start(62), true},
      {"ElfI386", elf_start(3), true},
      {"ElfArm64", elf_start(183), false},
      {"ElfBigEndian", elf_start(62, 2), false},
      {"ElfCutShort", cut, false},
      {"PeAmd64", pe_start(0x8664), true},
      {"PeI386", pe_start(0x14C), true},
      {"PeArm64", pe_start(0xAA64), false},
      {"PeHeaderPastTheStart", pe_start(0x8664, 0x7FFFFFF0), false},
      {"PeHeaderBeyondWhatIsLookedAt", pe_start(0x8664, X86_HEADER_REACH), false},
      {"Text", std::vector<std::uint8_t>(text.begin(), text.end()), false},
      {"Empty", {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(looks_like_x86_code(c.bytes.data(), c.bytes.size()), c.x86) << c.name;
  }
}

}  // namespace
}  // namespace vorn
