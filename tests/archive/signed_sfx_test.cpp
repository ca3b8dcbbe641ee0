// Self-extractors with a Windows stub, before and after signing: signing pads
// the file to 8 bytes, appends a certificate table and changes two header
// fields of the stub. The archive must still be found, its stub still
// checked, and neither may happen for a file that only looks signed.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "codec/crc32.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/opened_image.hpp"
#include "tests/support/pe_builder.hpp"

namespace vorn {
namespace {

using testing::pe_stub_shape;

constexpr std::uint32_t SFX_FLAGS = 0x105;
const std::string TABLE(1000, 'T');  // stands in for a certificate table

class SignedSfx : public ::testing::Test {
 protected:
  int open(const std::string& bytes) { return image_.open(bytes, SFX_FLAGS, "archive.exe"); }
  void close() { image_.close(); }
  archive_handle* handle() const { return image_.handle(); }
  // Every entry as written, each decoding to its CRC-32.
  void expect_catalogue(const archive_image& written) {
    ASSERT_EQ(handle()->entries.size(), written.entries.size());
    for (std::size_t i = 0; i < written.entries.size(); ++i) {
      const entry_record& entry = handle()->entries[i];
      EXPECT_EQ(entry.header_pos, written.entries[i].header_pos);
      EXPECT_EQ(entry.name, written.entries[i].name);
      EXPECT_EQ(entry.crc, written.entries[i].crc);
      EXPECT_EQ(arc_test(handle(), entry, nullptr, nullptr), OK) << entry.name;
    }
  }

  testing::opened_image image_;
};

std::vector<writer_entry> entries_of(std::size_t data_size) {
  return {file_entry("setup.ini", std::string(data_size, 'i')).with_method(method_policy::stored),
          directory_entry("bin"),
          file_entry("bin\\run.bat", std::string(5000, 'r'))};
}

// PE32 or PE32+, and the stored data's size, which sets how much padding
// signing adds: each of 0 to 7 bytes comes up once.
class EveryPadding : public SignedSfx,
                     public ::testing::WithParamInterface<std::tuple<bool, std::size_t>> {};

TEST_P(EveryPadding, OpensBeforeAndAfterSigning) {
  pe_stub_shape shape;
  shape.pe32_plus = std::get<0>(GetParam());
  const archive_image written = build_sfx(testing::pe_stub(shape), entries_of(std::get<1>(GetParam())));
  ASSERT_EQ(open(written.bytes), OK);
  EXPECT_EQ(handle()->archive_end, static_cast<std::int64_t>(written.bytes.size() - 4));
  close();

  std::string image = written.bytes;
  const std::size_t padding = testing::sign_pe_image(image, shape, TABLE);
  EXPECT_EQ(padding, (8 - written.bytes.size() % 8) % 8);
  ASSERT_EQ(open(image), OK);
  EXPECT_EQ(handle()->archive_offset, written.archive_start);
  EXPECT_EQ(handle()->archive_end, static_cast<std::int64_t>(written.bytes.size() - 4));
  expect_catalogue(written);
}

INSTANTIATE_TEST_SUITE_P(Signed, EveryPadding,
                         ::testing::Combine(::testing::Bool(), ::testing::Range<std::size_t>(0, 8)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param) ? "Pe32Plus" : "Pe32") +
                                  "Data" + std::to_string(std::get<1>(test.param));
                         });

// A trailer whose own last bytes are zero, behind an archive that ends in
// zeros (a directory entry's end of chain), can be misread as more padding.
class ZerosInTheTrailer : public SignedSfx, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ZerosInTheTrailer, AreNotTakenForPadding) {
  pe_stub_shape shape;
  shape.size = GetParam();
  const archive_image written =
      build_sfx(testing::pe_stub(shape), {file_entry("a", "a"), directory_entry("z")});
  ASSERT_EQ(written.archive_start % 256, 0u);
  for (std::size_t data = 0; data < 8; ++data) {
    SCOPED_TRACE(data);
    std::vector<writer_entry> entries = {file_entry("a", std::string(data, 'a')), directory_entry("z")};
    const archive_image sfx = build_sfx(testing::pe_stub(shape), entries);
    std::string image = sfx.bytes;
    testing::sign_pe_image(image, shape, TABLE);
    ASSERT_EQ(open(image), OK);
    EXPECT_EQ(handle()->archive_offset, sfx.archive_start);
    expect_catalogue(sfx);
  }
}

// Archive starts 0x0900 and 0x10000: one and two zero bytes end the trailer.
INSTANTIATE_TEST_SUITE_P(Signed, ZerosInTheTrailer, ::testing::Values(2300u, 65532u));

TEST_F(SignedSfx, ChangesAfterSigningAreCaught) {
  const pe_stub_shape shape;
  const archive_image written = build_sfx(testing::pe_stub(shape), entries_of(3));
  std::string signed_image = written.bytes;
  testing::sign_pe_image(signed_image, shape, TABLE);

  std::string stub_changed = signed_image;
  testing::increment_byte(stub_changed, 1500);
  ASSERT_EQ(open(stub_changed), ERR_BAD_STUB);
  EXPECT_EQ(handle()->entries.size(), written.entries.size());

  std::string data_changed = signed_image;
  const entry_record& last = written.entries.back();
  testing::increment_byte(data_changed, testing::field_at(last, last.header_size));
  ASSERT_EQ(open(data_changed), OK);
  EXPECT_EQ(arc_test(handle(), handle()->entries.back(), nullptr, nullptr), ERR_CRC);
}

// The writer stores the CRC with the signing fields as zero; a CRC of every
// byte, as self-extractors made before held it, still counts; so does
// nothing else, and the zeroed form only for a PE image.
TEST_F(SignedSfx, StubCrcOfEitherForm) {
  pe_stub_shape shape;
  shape.checksum = 0x00012345;  // a linker that fills the checksum in
  const std::string stub = testing::pe_stub(shape);
  const archive_image written = build_sfx(stub, entries_of(3));
  const std::uint32_t every_byte = crc32_of(stub.data(), static_cast<std::uint32_t>(stub.size()));
  const std::size_t crc_at = stub.size();
  ASSERT_NE(testing::get_be32(written.bytes, crc_at), every_byte);
  EXPECT_EQ(open(written.bytes), OK);

  std::string image = written.bytes;
  testing::sign_pe_image(image, shape, TABLE);
  EXPECT_EQ(open(image), OK);

  std::string older = written.bytes;
  testing::set_be32(older, crc_at, every_byte);
  EXPECT_EQ(open(older), OK);
  testing::increment_byte(older, crc_at);
  EXPECT_EQ(open(older), ERR_BAD_STUB);

  // Without "MZ" the stub is no PE image: only the CRC of every byte counts.
  std::string not_pe = written.bytes;
  testing::set_byte(not_pe, 1, 'X');
  std::string zeroed = not_pe.substr(0, stub.size());
  testing::set_le32(zeroed, testing::pe_checksum_offset(shape), 0);
  testing::set_be32(not_pe, crc_at, crc32_of(zeroed.data(), static_cast<std::uint32_t>(zeroed.size())));
  EXPECT_EQ(open(not_pe), ERR_BAD_STUB);
  testing::fix_stub_crc(not_pe);
  EXPECT_EQ(open(not_pe), OK);
}

TEST_F(SignedSfx, OnlyAPeImageIsLookedAtAsSigned) {
  const pe_stub_shape shape;
  std::string image = build_sfx(testing::pe_stub(shape), entries_of(3)).bytes;
  testing::set_byte(image, 0, 'X');
  testing::fix_stub_crc(image);
  ASSERT_EQ(open(image), OK);
  testing::sign_pe_image(image, shape, TABLE);
  EXPECT_EQ(open(image), ERR_CORRUPT);
}

// A trailer that points into the certificate table, where "VORN" stands,
// finds nothing: an archive lies before its trailer.
TEST_F(SignedSfx, AnArchiveBehindItsTrailerIsNotTaken) {
  const pe_stub_shape shape;
  const archive_image written = build_sfx(testing::pe_stub(shape), entries_of(3));
  std::string image = written.bytes;
  const std::size_t trailer_at = image.size() - 4;
  std::string table = TABLE;
  table.replace(100, 16, std::string("\0\x0E", 2) + "VORN" + std::string(10, '\0'));
  testing::sign_pe_image(image, shape, table);
  const std::size_t fake_start = image.size() - table.size() + 100;
  testing::set_be32(image, trailer_at, static_cast<std::uint32_t>(fake_start));
  EXPECT_EQ(open(image), ERR_CORRUPT);
}

// Certificate entries that an edited or hostile file might hold: whether
// or not one ends the file, no trailer stands before it, and the archive is
// found at the end of the file. Position and size are given the file's size.
struct certificate_entry {
  const char* name;
  std::uint32_t (*position)(std::uint32_t file_size);
  std::uint32_t (*size)(std::uint32_t file_size);
};

void PrintTo(const certificate_entry& entry, std::ostream* out) { *out << entry.name; }

class EditedCertificateEntry : public SignedSfx,
                               public ::testing::WithParamInterface<certificate_entry> {};

TEST_P(EditedCertificateEntry, LeavesTheTrailerAtTheEnd) {
  const pe_stub_shape shape;
  const archive_image written = build_sfx(testing::pe_stub(shape), entries_of(3));
  std::string image = written.bytes;
  const auto file_size = static_cast<std::uint32_t>(image.size());
  const std::size_t field = testing::pe_certificate_entry_offset(shape);
  testing::set_le32(image, field, GetParam().position(file_size));
  testing::set_le32(image, field + 4, GetParam().size(file_size));
  ASSERT_EQ(open(image), OK);
  EXPECT_EQ(handle()->archive_offset, written.archive_start);
  expect_catalogue(written);
}

INSTANTIATE_TEST_SUITE_P(
    Signed, EditedCertificateEntry,
    ::testing::Values(
        certificate_entry{"TheWholeFile", [](std::uint32_t) { return 0u; },
                          [](std::uint32_t size) { return size; }},
        certificate_entry{"AllButTwoBytes", [](std::uint32_t) { return 2u; },
                          [](std::uint32_t size) { return size - 2; }},
        certificate_entry{"FromTheStub", [](std::uint32_t) { return 1500u; },
                          [](std::uint32_t size) { return size - 1500; }},
        certificate_entry{"FromTheArchive", [](std::uint32_t size) { return size - 100; },
                          [](std::uint32_t) { return 100u; }},
        certificate_entry{"TheTrailerItself", [](std::uint32_t size) { return size - 4; },
                          [](std::uint32_t) { return 4u; }},
        certificate_entry{"TheLastByte", [](std::uint32_t size) { return size - 1; },
                          [](std::uint32_t) { return 1u; }},
        certificate_entry{"EmptyAtTheEnd", [](std::uint32_t size) { return size; },
                          [](std::uint32_t) { return 0u; }},
        certificate_entry{"PastTheEnd", [](std::uint32_t size) { return size - 4; },
                          [](std::uint32_t) { return 100u; }},
        certificate_entry{"WrapsRound", [](std::uint32_t) { return 0xFFFFFFF0u; },
                          [](std::uint32_t) { return 0x20u; }}),
    [](const auto& test) { return std::string(test.param.name); });

// Zero bytes appended to a self-extractor, signed or not, as a copy or a
// transfer in blocks may add them: up to 16 are looked past. The trailer of
// an archive that starts at 0x10000 ends in zeros itself.
struct appended_zeros {
  const char* name;
  bool signed_image;
  std::size_t stub_size;
  std::size_t zeros;
  int result;
};

void PrintTo(const appended_zeros& zeros, std::ostream* out) { *out << zeros.name; }

class AppendedZeros : public SignedSfx, public ::testing::WithParamInterface<appended_zeros> {};

TEST_P(AppendedZeros, AreLookedPastUpToSixteen) {
  pe_stub_shape shape;
  shape.size = GetParam().stub_size;
  const archive_image written = build_sfx(testing::pe_stub(shape), entries_of(3));
  std::string image = written.bytes;
  if (GetParam().signed_image) testing::sign_pe_image(image, shape, TABLE);
  image.append(GetParam().zeros, '\0');
  ASSERT_EQ(open(image), GetParam().result);
  if (GetParam().result != OK) return;
  EXPECT_EQ(handle()->archive_offset, written.archive_start);
  EXPECT_EQ(handle()->archive_end, static_cast<std::int64_t>(written.bytes.size() - 4));
  expect_catalogue(written);
}

INSTANTIATE_TEST_SUITE_P(
    Signed, AppendedZeros,
    ::testing::Values(appended_zeros{"UnsignedOne", false, 2048, 1, OK},
                      appended_zeros{"UnsignedSixteen", false, 2048, 16, OK},
                      appended_zeros{"UnsignedSeventeen", false, 2048, 17, ERR_CORRUPT},
                      appended_zeros{"UnsignedZerosInTheTrailer", false, 65532, 16, OK},
                      appended_zeros{"SignedOne", true, 2048, 1, OK},
                      appended_zeros{"SignedSixteen", true, 2048, 16, OK},
                      appended_zeros{"SignedSeventeen", true, 2048, 17, ERR_CORRUPT},
                      appended_zeros{"SignedZerosInTheTrailer", true, 65532, 16, OK}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorn
