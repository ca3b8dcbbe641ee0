/*
 * Checks the finding and clearing of the two fields of a PE image that signing changes, the
 * checksum and the certificate table's directory entry. Stubs come from pe_stub, and the expected
 * offsets are worked out from the same shape by the test helpers. Damaged stubs have to give no
 * fields at all. Clearing takes the offsets found earlier, so they may come from a longer run of
 * bytes than the one being cleared.
 */
#include "archive/reading/pe_image.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/image_edit.hpp"
#include "tests/support/pe_builder.hpp"

namespace vorn {
namespace {

using testing::pe_stub_shape;

// A view, not a copy: it is valid only while the string lives and is not resized, so it is taken
// afresh after each change to an image.
std::span<const unsigned char> bytes_of(const std::string& image) {
  return {reinterpret_cast<const unsigned char*>(image.data()), image.size()};
}

class PeSigningFields : public ::testing::TestWithParam<bool> {};

TEST_P(PeSigningFields, StandWhereTheHeadersPutThem) {
  pe_stub_shape shape;
  shape.pe32_plus = GetParam();
  std::string image = testing::pe_stub(shape);
  const auto unsigned_fields = find_pe_signing_fields(bytes_of(image));
  ASSERT_TRUE(unsigned_fields);
  EXPECT_EQ(unsigned_fields->checksum_offset, testing::pe_checksum_offset(shape));
  EXPECT_EQ(unsigned_fields->certificate_entry_offset, testing::pe_certificate_entry_offset(shape));
  // An unsigned image still has the directory entry, so the fields are found; a size of zero tells
  // that there is no table.
  EXPECT_EQ(unsigned_fields->certificate_size, 0u);

  testing::sign_pe_image(image, shape, std::string(24, 'c'));
  const auto fields = find_pe_signing_fields(bytes_of(image));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->certificate_position, 2048u);
  EXPECT_EQ(fields->certificate_size, 24u);
}

INSTANTIATE_TEST_SUITE_P(BothWidths, PeSigningFields, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Pe32Plus" : "Pe32"; });

// The damage gets the string itself, since some cases shorten it and others overwrite bytes.
struct malformed_case {
  const char* name;
  std::function<void(std::string&)> damage;
};

class NotAPeImage : public ::testing::TestWithParam<malformed_case> {};

// Each is a PE stub with one thing wrong; none may be taken for an image,
// and none may make the parser read past what it was given.
TEST_P(NotAPeImage, HasNoSigningFields) {
  std::string image = testing::pe_stub();
  GetParam().damage(image);
  EXPECT_FALSE(find_pe_signing_fields(bytes_of(image)));
}

const pe_stub_shape DEFAULT_SHAPE;
// The optional header follows the four signature bytes and the 20-byte file header. It is computed
// from DEFAULT_SHAPE and has to stay below it.
const std::size_t OPTIONAL_HEADER = DEFAULT_SHAPE.pe_offset + 24;

// The offsets are those of PE32: the count of directory entries at 92, the entries from 96, eight
// bytes each. The certificate entry has index 4, so a count of 4 stops just short of it, and it
// takes up bytes 128 to 135. A header size of 96 + 39 = 135 is thus one byte too small, and a cut
// at 96 + 36 = 132 halves the entry. A PE offset of 0xFFFFFFFE plus the four signature bytes would
// wrap to 2 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Damaged, NotAPeImage,
    ::testing::Values(
        malformed_case{"NoDosMagic", [](std::string& s) { s[1] = 'X'; }},
        malformed_case{"NoPeSignature", [](std::string& s) { s[DEFAULT_SHAPE.pe_offset + 2] = 'X'; }},
        malformed_case{"PeOffsetPastTheBytes", [](std::string& s) { testing::set_le32(s, 0x3C, 4094); }},
        malformed_case{"PeOffsetWrapsRound", [](std::string& s) { testing::set_le32(s, 0x3C, 0xFFFFFFFE); }},
        malformed_case{"UnknownOptionalHeader",
                       [](std::string& s) { s[OPTIONAL_HEADER] = 0x0B; s[OPTIONAL_HEADER + 1] = 0x03; }},
        malformed_case{"FourDirectoryEntries", [](std::string& s) { testing::set_le32(s, OPTIONAL_HEADER + 92, 4); }},
        malformed_case{"OptionalHeaderTooShortForTheEntry",
                       [](std::string& s) { s[DEFAULT_SHAPE.pe_offset + 20] = static_cast<char>(96 + 39); }},
        malformed_case{"CutInsideTheEntry", [](std::string& s) { s.resize(OPTIONAL_HEADER + 96 + 36); }},
        malformed_case{"CutBeforeThePeOffset", [](std::string& s) { s.resize(0x3E); }},
        malformed_case{"Empty", [](std::string& s) { s.clear(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PeSigningFields, FieldsPastTheWindowAreNotLookedFor) {
  pe_stub_shape shape;
  // In a PE32 image the checksum ends 92 bytes after the PE offset, still inside the window, but
  // the certificate entry begins 152 bytes after it, 52 past the end. The image itself goes on
  // long enough to hold it, so it is the window that refuses.
  shape.pe_offset = PE_HEADERS_WINDOW - 100;
  shape.size = PE_HEADERS_WINDOW + 400;
  EXPECT_FALSE(find_pe_signing_fields(bytes_of(testing::pe_stub(shape))));
}

TEST(PeSigningFields, ClearingTouchesOnlyTheTwoFields) {
  const pe_stub_shape shape;
  std::string image = testing::pe_stub(shape);
  testing::sign_pe_image(image, shape, "table");
  // Copied after signing, when the entry is no longer zero, so that the loop can see it being
  // cleared.
  const std::string before = image;
  std::vector<unsigned char> bytes(image.begin(), image.end());
  clear_pe_signing_fields(bytes, *find_pe_signing_fields(bytes));
  const std::size_t checksum = testing::pe_checksum_offset(shape);
  const std::size_t entry = testing::pe_certificate_entry_offset(shape);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool field = (i >= checksum && i < checksum + 4) || (i >= entry && i < entry + 8);
    EXPECT_EQ(bytes[i], field ? 0 : static_cast<unsigned char>(before[i])) << "byte " << i;
  }
  // A piece that ends inside a field loses only what it holds of it.
  std::vector<unsigned char> piece(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(checksum + 2));
  // The fields come from the whole image, because the piece ends before the certificate entry and
  // would give none. Clearing therefore has to check both offsets against the size of what it is
  // given.
  clear_pe_signing_fields(piece, *find_pe_signing_fields(bytes_of(before)));
  EXPECT_EQ(piece.size(), checksum + 2);
  EXPECT_EQ(piece[checksum], 0);
  EXPECT_EQ(piece[checksum + 1], 0);
}

}  // namespace
}  // namespace vorn
