/*
 * Checks which values of the setting are accepted and what time each yields. Each table row
 * becomes a test of its own: parsing returns whether the value is acceptable and sets the latest
 * time, or clears it. An unset or empty value is accepted but gives no limit, while a malformed
 * one is refused, so the two outcomes must be read together.
 */
#include "tool/source_date_epoch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

struct epoch_case {
  const char* value;
  bool accepted;
  // Empty both for an accepted value that sets no limit and for a refused one.
  std::optional<std::int64_t> latest;
};

class SourceDateEpoch : public ::testing::TestWithParam<epoch_case> {};

TEST_P(SourceDateEpoch, IsDigitsAlone) {
  std::optional<std::int64_t> latest = 12345;  // what was there is always replaced
  EXPECT_EQ(parse_source_date_epoch(GetParam().value, latest), GetParam().accepted);
  EXPECT_EQ(latest, GetParam().latest);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SourceDateEpoch,
    ::testing::Values(epoch_case{nullptr, true, std::nullopt}, epoch_case{"", true, std::nullopt},
                      epoch_case{"0", true, 0}, epoch_case{"1700000000", true, 1700000000},
                      epoch_case{"0001700000000", true, 1700000000},
                      epoch_case{"9223372036854775807", true, INT64_MAX},
                      epoch_case{"9223372036854775808", false, std::nullopt},
                      epoch_case{"-1", false, std::nullopt}, epoch_case{"+1", false, std::nullopt},
                      epoch_case{" 1", false, std::nullopt}, epoch_case{"1 ", false, std::nullopt},
                      epoch_case{"17e8", false, std::nullopt}, epoch_case{"0x10", false, std::nullopt},
                      epoch_case{"now", false, std::nullopt}),
    [](const auto& test) {
      // Test names may hold only letters, digits and underscores. "-1", "+1" and " 1" would all
      // become "_1", so the index keeps them apart.
      const std::string value = test.param.value == nullptr ? "Unset" : test.param.value;
      std::string name;
      for (const char c : value) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return "Case" + std::to_string(test.index) + "_" + name;
    });

}  // namespace
}  // namespace vorn
