/*
 * Pins how result codes reach a caller: as a fixed text, inside the exception of a failed check,
 * and as the translation of a system error number after a failed open. The texts run as one
 * parameterized test over a table of code and text pairs. The other tests stand alone and share no
 * state.
 */
#include "archive/result_code.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

struct message_case {
  int code;
  // Not unique: ERR_NO_SPACE and ERR_DISK_FULL have the same text, so a text cannot be turned back
  // into its code.
  const char* message;
};

class ResultCodeMessage : public ::testing::TestWithParam<message_case> {};

TEST_P(ResultCodeMessage, HasItsFixedText) {
  const char* text = nullptr;
  // The return value tells whether the lookup worked, not what the code means: even -1 gives OK,
  // with the text of ERR_UNKNOWN.
  ASSERT_EQ(arc_error_text(&text, GetParam().code), OK);
  EXPECT_STREQ(text, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    AllCodes, ResultCodeMessage,
    ::testing::Values(
        message_case{OK, "Success."}, message_case{ERR_PERMISSION, "Permission denied."},
        message_case{ERR_CORRUPT, "Archive corrupted !"},
        message_case{ERR_NO_SPACE, "No space on the Strage."},
        message_case{ERR_BUFFER_SMALL, "Buffer too small."},
        message_case{ERR_CANT_WRITE, "Can't write to strage."},
        message_case{ERR_CRC, "CRC error detected."},
        message_case{ERR_DISK_FULL, "No space on the Strage."},
        message_case{ERR_INVALID_HANDLE, "Invalid handle."},
        message_case{ERR_NOT_FOUND, "No such file or directory."},
        message_case{ERR_INVALID_PARAM, "Invalid parameter."},
        message_case{ERR_NO_MORE_FILES, "No more files."},
        message_case{ERR_NO_MEMORY, "Out of memory."},
        message_case{ERR_NOT_SUPPORTED, "Not Supported."},
        message_case{ERR_UNKNOWN, "Unknown error."},
        message_case{ERR_NOT_VORN_SFX, "The self-extraction file is made from only a vor-archive."},
        message_case{ERR_DIR_IN_WAY, "Can't replace a directory with a file."},
        message_case{ERR_BAD_STUB, "Something wrong with executable parts."},
        // Codes outside the table share the text of ERR_UNKNOWN.
        message_case{18, "Unknown error."}, message_case{1000, "Unknown error."},
        message_case{-1, "Unknown error."}));

TEST(ResultCode, NullOutputPointerIsInvalidParameterWhateverTheCode) {
  // OK is in the list to show that a null pointer is reported even when the code itself means
  // success.
  for (int code : {OK, ERR_CRC, ERR_BAD_STUB, 99, -5}) {
    EXPECT_EQ(arc_error_text(nullptr, code), ERR_INVALID_PARAM);
  }
}

TEST(ResultCode, VornErrorCarriesItsCode) {
  try {
    require(false, ERR_NOT_SUPPORTED);
    FAIL() << "require(false) did not throw";
  } catch (const vorn_error& error) {
    EXPECT_EQ(error.code(), ERR_NOT_SUPPORTED);
  }
  // A condition that holds makes the code irrelevant, even one that names an error.
  EXPECT_NO_THROW(require(true, ERR_CORRUPT));
}

TEST(ResultCode, OpenErrorNumbersMapToCodes) {
  EXPECT_EQ(open_error_code(2), ERR_NOT_FOUND);
  EXPECT_EQ(open_error_code(13), ERR_PERMISSION);
  EXPECT_EQ(open_error_code(22), ERR_INVALID_PARAM);
  EXPECT_EQ(open_error_code(24), ERR_CANT_WRITE);
  // A number without a code of its own, such as 17, becomes ERR_UNKNOWN. So does 0, which is not
  // taken for OK here.
  EXPECT_EQ(open_error_code(17), ERR_UNKNOWN);
  EXPECT_EQ(open_error_code(0), ERR_UNKNOWN);
}

}  // namespace
}  // namespace vorn
