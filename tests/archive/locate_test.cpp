/*
 * Builds small archive images byte by byte and checks where the locator finds the archive in them,
 * and whether the CRC ahead of an archive matches its stub. The Locate fixture writes each image
 * to one file in a temporary directory, opens it and passes a reader over it to locate_archive or
 * verify_stub_crc. Each open replaces the reader and the file of the one before, so a reader must
 * not be used after the next open. Errors come as vorn_error, which locate_error turns into a
 * result code.
 */
#include "archive/reading/locate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

// High byte first: 104 gives 00 00 00 68. The braces make a string of exactly four characters,
// zero bytes included.
std::string be32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}
// Low byte first: 100 gives 64 00 00 00, which reads as 0x64000000 when taken high byte first.
std::string le32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

// Only the magics matter to the locator: a current archive shows "VORN" two
// bytes in, a legacy one "MERVAND" five bytes in.
const std::string current_archive = std::string("\0\x0E", 2) + "VORN" + std::string(8, '\0');
const std::string legacy_archive = std::string("N\0\0\x21\0", 5) + "MERVAND" + std::string(21, '\0');

// Each byte is 7 more than the one before, modulo 256. Neither magic can turn up by chance, since
// "VO" and "ME" both step downwards.
std::string stub_of(std::size_t size) {
  std::string stub(size, '\0');
  for (std::size_t i = 0; i < size; ++i) stub[i] = static_cast<char>(i * 7 + 1);
  return stub;
}

// stub, its CRC, archive, trailer holding the archive's start.
std::string self_extractor(const std::string& stub, const std::string& archive) {
  // The archive starts after the stub and the four bytes of its CRC, so a stub of 100 bytes gives
  // 104.
  const auto start = static_cast<std::uint32_t>(stub.size() + 4);
  return stub + be32(crc32_of(stub.data(), static_cast<std::uint32_t>(stub.size()))) + archive +
         be32(start);
}

class Locate : public ::testing::Test {
 protected:
  header_reader& open(const std::string& bytes) {
    // The reader was made over file_, so it goes before the file is closed. The reference returned
    // by an earlier call is dead from here on.
    reader_.reset();
    file_.close();  // the open file refuses other writers
    testing::write_file(dir_.path() / "image", bytes);
    EXPECT_TRUE(file_.open(dir_.internal("image"), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                           PERMISSION_READ_WRITE));
    reader_.emplace(file_);
    return *reader_;
  }
  // Gives the code of the error thrown, or OK if the archive was located; the three outputs are
  // dropped.
  int locate_error(const std::string& bytes) {
    std::uint8_t legacy = 9;
    std::uint32_t trailer = 0;
    std::int64_t end = 0;
    try {
      locate_archive(open(bytes), legacy, trailer, end);
    } catch (const vorn_error& error) {
      return error.code();
    }
    return OK;
  }

  testing::temp_dir dir_;
  file_handle file_;
  // Optional because a reader is made anew for each image. Being declared last, it is destroyed
  // before the file it reads.
  std::optional<header_reader> reader_;
};

struct arrangement {
  const char* name;
  std::string image;
  std::uint64_t start;
  std::uint8_t legacy;
  std::uint32_t trailer;  // 0xDEADBEEF: the trailer is not read
  std::int64_t end_before_file_end;  // 4 behind a stub: the trailer is not the archive's
};

std::vector<arrangement> arrangements() {
  const std::string stub = stub_of(100);
  const std::string stub_crc = be32(crc32_of(stub.data(), 100));
  // Prefixed legacy: the trailer points at a block opening with a 16-bit
  // length L; the archive starts L + 3 bytes after the block, its stub CRC
  // in the four bytes before.
  const std::uint32_t block = 100;
  // Here L is 6, so the archive starts at 100 + 6 + 3 = 109. That agrees with the layout: two
  // length bytes, three of filler and four of CRC after the stub's 100. The reversed image stores
  // the same L and trailer low byte first.
  const std::string prefixed = stub + std::string("\0\x06", 2) + std::string(3, 'p') + stub_crc +
                               legacy_archive + be32(block);
  const std::string reversed = stub + std::string("\x06\0", 2) + std::string(3, 'p') + stub_crc + legacy_archive +
                               le32(block);
  // The trailer is expected as read, high byte first, even when the archive stores it reversed:
  // hence 0x64000000 beside a start of 109.
  return {
      {"PlainCurrent", current_archive, 0, 0, 0xDEADBEEF, 0},
      {"PlainLegacy", legacy_archive, 0, 1, 0xDEADBEEF, 0},
      {"CurrentBehindStub", self_extractor(stub, current_archive), 104, 0, 104, 4},
      {"LegacyBehindStub", self_extractor(stub, legacy_archive), 104, 1, 104, 4},
      {"PrefixedLegacy", prefixed, 109, 1, 100, 4},
      {"ByteReversedLegacy", reversed, 109, 1, 0x64000000, 4},
      {"StubOf32768", self_extractor(stub_of(32768), current_archive), 32772, 0, 32772, 4},
  };
}

TEST_F(Locate, FindsEveryArrangementAtItsStart) {
  for (const auto& a : arrangements()) {
    SCOPED_TRACE(a.name);
    // 9 and 0xDEADBEEF are values no arrangement produces, so an output left unset shows; for the
    // plain archives the trailer has to stay unset.
    std::uint8_t legacy = 9;
    std::uint32_t trailer = 0xDEADBEEF;
    std::uint64_t start = 0;
    std::int64_t end = 0;
    EXPECT_NO_THROW(start = locate_archive(open(a.image), legacy, trailer, end));
    EXPECT_EQ(start, a.start);
    EXPECT_EQ(legacy, a.legacy);
    EXPECT_EQ(trailer, a.trailer);
    EXPECT_EQ(end, static_cast<std::int64_t>(a.image.size()) - a.end_before_file_end);
  }
}

// The start is 32768 + 4 = 32772, or 0x8004. Its byte 0x80 has the top bit set and would spoil the
// sum if it were widened as a signed char.
TEST_F(Locate, StubOf32768EndsWithItsTrailer) {
  const std::string image = self_extractor(stub_of(32768), current_archive);
  EXPECT_EQ(image.substr(image.size() - 4), std::string("\0\0\x80\x04", 4));
}

TEST_F(Locate, NoArchiveIsCorrupt) {
  const std::string stub = stub_of(100);
  struct failing {
    const char* name;
    std::string image;
  };
  // In the last case the trailer says 104, which is inside the file but is the trailer's own
  // position: 100 bytes of stub, four of CRC, and no archive after them.
  for (const auto& f : {
           failing{"NoMagicAnywhere", stub_of(64)},
           failing{"ShorterThanATrailer", std::string("VO")},
           failing{"TrailerPastTheEnd", stub + be32(5000)},
           failing{"StubWithoutArchive", stub + be32(crc32_of(stub.data(), 100)) + be32(104)},
       }) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(locate_error(f.image), ERR_CORRUPT);
  }
}

TEST_F(Locate, StubCrcMatchesUntilOneStubByteChanges) {
  std::string image = self_extractor(stub_of(70000), current_archive);
  EXPECT_TRUE(verify_stub_crc(open(image), 70004));
  // Flips one bit inside the stub, which a CRC-32 always detects.
  image[12345] ^= 0x01;
  EXPECT_FALSE(verify_stub_crc(open(image), 70004));
}

// The check reads the stub and its CRC, 10 + 4 bytes, and stops at 14, so the archive header can
// be read next without a seek.
TEST_F(Locate, StubCheckLeavesThePositionAtTheArchive) {
  auto& reader = open(self_extractor(stub_of(10), current_archive));
  EXPECT_TRUE(verify_stub_crc(reader, 14));
  EXPECT_EQ(reader.position(), 14);
}

TEST_F(Locate, TrailerBelowFourCannotHoldAStub) {
  for (std::uint32_t trailer : {1u, 2u, 3u}) {
    SCOPED_TRACE(trailer);
    std::string image(16, 'z');
    // The magic stands two bytes into a current archive, so locate_archive accepts the start. Only
    // the stub check fails, since fewer than four bytes lie ahead for a CRC.
    image.replace(trailer + 2, 4, "VORN");
    image += be32(trailer);
    std::uint8_t legacy = 9;
    std::uint32_t trailer_offset = 0;
    std::int64_t end = 0;
    auto& reader = open(image);
    ASSERT_EQ(locate_archive(reader, legacy, trailer_offset, end), trailer);
    try {
      verify_stub_crc(reader, trailer);
      // Without this the test would pass when nothing is thrown.
      ADD_FAILURE() << "no error for a start of " << trailer;
    } catch (const vorn_error& error) {
      EXPECT_EQ(error.code(), ERR_CORRUPT);
    }
  }
}

}  // namespace
}  // namespace vorn
