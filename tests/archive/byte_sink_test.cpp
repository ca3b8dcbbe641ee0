/*
 * Runs one list of appends, patches and cuts on a sink in memory and on a file sink, and expects
 * the same bytes from both. Each step is a function taking any byte_sink, so the same object
 * drives both sinks and works out relative offsets from the position of the one it is given.
 * Positions are compared after every step, the contents once at the end, after the file sink is
 * flushed and the file closed.
 */
#include "archive/writing/byte_sink.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

constexpr int OUTPUT_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_TRUNCATE;
// Cases sized by this follow the class when its limit changes; those built with append_many have
// fixed totals, 1,200,400 bytes at least, and must stay above it.
constexpr std::size_t HOLD = file_sink::HOLD_SIZE;

std::string bytes_of(std::size_t count, char first) {
  std::string bytes(count, '\0');
  // The pattern repeats every 23 bytes ('a' to 'w', then 'a' again), so bytes shifted by a round
  // number of places do not match.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(first + static_cast<int>(i % 23));
  return bytes;
}

using sink_step = std::function<void(byte_sink&)>;

struct sink_case {
  const char* name;
  std::vector<sink_step> steps;
  friend void PrintTo(const sink_case& c, std::ostream* out) { *out << c.name; }
};

sink_step append(std::size_t count, char first) {
  // The arguments are captured by value because the step runs long after this call has returned.
  return [=](byte_sink& sink) { sink.append(bytes_of(count, first)); };
}
// Many small appends, together past what the file sink holds back.
sink_step append_many(std::size_t count, std::size_t each) {
  return [=](byte_sink& sink) {
    for (std::size_t i = 0; i < count; ++i) sink.append(bytes_of(each, static_cast<char>('a' + i % 7)));
  };
}
// `from_end` bytes before the end.
sink_step patch(std::size_t from_end, std::size_t count) {
  // The offset is worked out when the step runs: after HOLD + 50 bytes, patch(60, 20) covers HOLD
  // - 10 up to HOLD + 9. `count` must not exceed `from_end`, or the patch would reach past the
  // end.
  return [=](byte_sink& sink) { sink.patch(sink.position() - from_end, std::string(count, '#')); };
}
sink_step patch_at(std::uint64_t offset, std::size_t count) {
  return [=](byte_sink& sink) { sink.patch(offset, std::string(count, '@')); };
}
sink_step cut(std::size_t from_end) {
  // After HOLD + 50 bytes, cut(30) leaves HOLD + 20.
  return [=](byte_sink& sink) { sink.cut(sink.position() - from_end); };
}

class FileSink : public ::testing::TestWithParam<sink_case> {};

// The file sink holds small appends back and writes large ones at once;
// whatever falls on either side of that, patches and cuts included, the
// file ends up with the bytes of the same steps in memory.
TEST_P(FileSink, HoldsTheBytesOfTheSameStepsInMemory) {
  testing::temp_dir dir;
  std::string expected;
  string_sink memory(expected);
  file_handle file;
  ASSERT_TRUE(file.open(dir.internal("out"), OUTPUT_FLAGS, SHARE_DENY_WRITE, PERMISSION_READ_WRITE));
  {
    file_sink sink(file, dir.internal("out"));
    for (const sink_step& step : GetParam().steps) {
      step(memory);
      step(sink);
      // The position counts held bytes too. A difference stops the test here, since later relative
      // steps would land in different places.
      ASSERT_EQ(sink.position(), memory.position());
    }
    sink.flush();
  }
  file.close();
  EXPECT_EQ(testing::read_file(dir.path() / "out"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileSink,
    ::testing::Values(
        sink_case{"SmallAppendsOnly", {append(10, 'a'), append(0, 'b'), append(300, 'c')}},
        sink_case{"ManySmallPastTheHold", {append_many(700, 3001)}},
        sink_case{"LargeAfterSmall", {append(100, 'a'), append(HOLD, 'b'), append(5, 'c')}},
        sink_case{"SmallFillingTheHoldExactly", {append(HOLD - 1, 'a'), append(1, 'b'), append(1, 'c')}},
        sink_case{"PatchOfHeldBytes", {append(HOLD, 'a'), append(50, 'b'), patch(40, 8)}},
        sink_case{"PatchOfWrittenBytes", {append(20, 'a'), append_many(400, 3001), patch_at(2, 8)}},
        sink_case{"PatchAcrossBoth", {append(HOLD, 'a'), append(50, 'b'), patch(60, 20)}},
        sink_case{"CutIntoHeldBytes", {append(HOLD, 'a'), append(50, 'b'), cut(30), append(7, 'c')}},
        sink_case{"CutIntoWrittenBytes",
                  {append_many(400, 3001), append(50, 'b'), cut(400), append(9, 'c')}},
        sink_case{"CutThenPatch", {append_many(400, 3001), cut(5000), patch(10, 4), append(3, 'd')}}),
    [](const ::testing::TestParamInfo<sink_case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vorn
