// The banner and report_error, as they reach standard error.

#include <gtest/gtest.h>

#include <string>

#include "archive/result_code.hpp"
#include "frontend/banner.hpp"
#include "frontend/report_error.hpp"
#include "platform/text.hpp"

namespace vorn {
namespace {

// Captures standard error around print_banner and report_error and compares the exact text,
// newlines included; this helper does so for report_error.
std::string reported(int code, const std::string& text) {
  ::testing::internal::CaptureStderr();
  report_error(code, text);
  return ::testing::internal::GetCapturedStderr();
}

TEST(Banner, NamesTheProjectOnAnIndentedSecondLineWithoutNewline) {
  ::testing::internal::CaptureStderr();
  print_banner();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Self-extract file created by VORN Version 1.3\n"
            "   VORN archiver by the VORN project");
}

TEST(ReportError, NameThenTheCodesMessage) {
  EXPECT_EQ(reported(ERR_CRC, "a"), "a: CRC error detected.\n");
  EXPECT_EQ(reported(ERR_DISK_FULL, "."), ".: No space on the Strage.\n");
  // A code without a message of its own falls back to a general one.
  EXPECT_EQ(reported(99, "x"), "x: Unknown error.\n");
}

TEST(ReportError, NamesArePrintedInNativeFormWithoutControlBytes) {
  EXPECT_EQ(reported(ERR_CANT_WRITE, "d\\e"), to_native("d\\e") + ": Can't write to strage.\n");
  // Escape, carriage return and delete each become one question mark, and the printable rest of
  // the sequence stays.
  EXPECT_EQ(reported(ERR_PERMISSION, "a\x1b[2Jb\rc\x7f"), "a?[2Jb?c?: Permission denied.\n");
}

TEST(ReportError, CodeZeroPrintsTheCallersTextAsItStands) {
  // With code OK there is no name, colon or message: the text gets only a closing newline, and its
  // own leading newline is not replaced.
  EXPECT_EQ(reported(OK, "\nCould not find file in x"), "\nCould not find file in x\n");
}

}  // namespace
}  // namespace vorn
