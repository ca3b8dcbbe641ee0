/*
 * Checks the layout of a self-extractor: the stub, its CRC-32 in four big-endian bytes, the
 * archive, then a four-byte big-endian trailer holding the archive's start. Images built in memory
 * are compared with a plain archive of the same entries, and the file written to disk is then
 * compared with such an image. The remaining tests cover the limits: a start that must fit in 32
 * bits, and a stub that cannot be read.
 */
#include "archive/writing/sfx_assembly.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/writing/header_encoding.hpp"
#include "codec/crc32.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

using testing::get_be32;

// As 131 is odd, 256 bytes in a row all differ (7, 138, 13, ...), so a shifted or dropped piece of
// stub shows up in a comparison.
std::string stub_of(std::size_t size) {
  std::string stub(size, '\0');
  for (std::size_t i = 0; i < size; ++i) stub[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return stub;
}

std::uint32_t crc_of(std::string_view bytes) {
  return crc32_of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

const std::vector<writer_entry> ENTRIES{directory_entry("d"), file_entry("d\\f", "contents")};

TEST(SfxAssembly, StubCrcArchiveAndTrailerFollowTheStub) {
  const std::string stub = stub_of(32768);
  const archive_image sfx = build_sfx(stub, ENTRIES);
  const archive_image plain = build_archive(ENTRIES);

  EXPECT_EQ(sfx.archive_start, 32772u);
  EXPECT_EQ(sfx.bytes.substr(0, 32768), stub);
  EXPECT_EQ(get_be32(sfx.bytes, 32768), crc_of(stub));
  EXPECT_EQ(sfx.bytes.substr(32772, plain.bytes.size()), plain.bytes);
  // 32768 + 4 is 0x8004. The explicit length is needed because the literal starts with zero bytes,
  // which would otherwise end the string at once.
  EXPECT_EQ(sfx.bytes.substr(sfx.bytes.size() - 4), std::string("\0\0\x80\x04", 4));
  EXPECT_EQ(sfx.bytes.size(), 32772 + plain.bytes.size() + 4);
  // Entry positions count from the start of the file.
  ASSERT_EQ(sfx.entries.size(), 2u);
  EXPECT_EQ(sfx.entries[0].header_pos, 32772 + plain.entries[0].header_pos);
  EXPECT_EQ(sfx.entries[1].header_pos, 32772 + plain.entries[1].header_pos);
}

TEST(SfxAssembly, AssemblesAnyArchiveBehindAnyStub) {
  // With an empty stub the CRC stands at 0 and the archive starts at 4.
  for (const std::size_t stub_size : {0u, 1u, 100u, 65537u}) {
    const std::string stub = stub_of(stub_size);
    const std::string archive = "any archive bytes";
    const std::string sfx = assemble_sfx(stub, archive);
    const auto start = static_cast<std::uint32_t>(stub_size + 4);
    EXPECT_EQ(sfx.size(), stub_size + 4 + archive.size() + 4);
    EXPECT_EQ(sfx.substr(0, stub_size), stub);
    EXPECT_EQ(get_be32(sfx, stub_size), crc_of(stub)) << stub_size;
    EXPECT_EQ(sfx.substr(start, archive.size()), archive);
    EXPECT_EQ(get_be32(sfx, sfx.size() - 4), start);
  }
}

TEST(SfxAssembly, ArchiveMustStartWithinThirtyTwoBits) {
  // 0xFFFFFFFB + 4 is the highest 32-bit start; one byte more would wrap to 0.
  EXPECT_EQ(sfx_archive_start(0xFFFFFFFBu), 0xFFFFFFFFu);
  // The last two sizes have 32 zero low bits, so narrowing before the check would make them pass
  // as empty stubs.
  for (const std::uint64_t size : {std::uint64_t{0xFFFFFFFCu}, std::uint64_t{1} << 32,
                                   std::uint64_t{1} << 40}) {
    try {
      sfx_archive_start(size);
      FAIL() << "a stub of " << size << " bytes was accepted";
    } catch (const writer_error& error) {
      EXPECT_EQ(error.fault(), writer_fault::stub_too_large);
    }
  }
}

TEST(SfxAssembly, FileFromAStubOnDiskEqualsTheImageInMemory) {
  testing::temp_dir dir;
  const std::string stub = stub_of(1500000);  // more than one chunk of the stub copy
  testing::write_file(dir.path() / "stub", stub);
  const written_archive written =
      write_sfx_file(dir.internal("out.sfx"), dir.internal("stub"), ENTRIES);
  const archive_image image = build_sfx(stub, ENTRIES);
  EXPECT_EQ(testing::read_file(dir.path() / "out.sfx"), image.bytes);
  EXPECT_EQ(written.archive_start, image.archive_start);
  EXPECT_EQ(written.entries[1].header_pos, image.entries[1].header_pos);
}

TEST(SfxAssembly, MissingStubLeavesNoFile) {
  testing::temp_dir dir;
  try {
    write_sfx_file(dir.internal("out.sfx"), dir.internal("no stub"), ENTRIES);
    FAIL() << "no stub, yet a self-extractor";
  } catch (const writer_error& error) {
    EXPECT_EQ(error.fault(), writer_fault::read_failed);
  }
  // The directory began empty, so this rules out a leftover temporary file as well as the output.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace vorn
