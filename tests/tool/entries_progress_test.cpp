/*
 * Runs the progress of a walk over entries against a real bar that draws into a temporary file,
 * then reads the file back and compares what was shown. For each entry the order is begin, the
 * callback any number of times, end. The bar's clock is a counter in the fixture, so the result
 * does not depend on real time.
 */
#include "tool/entries_progress.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

entry_record record(const char* dir, const char* name, std::uint32_t size, bool is_dir = false) {
  entry_record entry;
  entry.dir = dir;
  entry.name = name;
  entry.original_size = size;
  entry.is_dir = is_dir ? 1 : 0;
  return entry;
}

// The states the bar drew, each shown as its bytes and name, one a state
// that differs there: every update is a second after the last, so that
// each is drawn.
class EntriesProgressTest : public ::testing::Test {
 protected:
  std::vector<std::string> states() {
    // C requires a flush or a repositioning between writing to a stream and reading from it.
    std::fflush(stream_.get());
    std::rewind(stream_.get());
    std::string text;
    for (int c = std::fgetc(stream_.get()); c != EOF; c = std::fgetc(stream_.get())) {
      text += static_cast<char>(c);
    }
    std::vector<std::string> drawn;
    // Starts at 1 to skip the '\r' that opens the first state; each later '\r' ends one state and
    // opens the next. Without another, find gives npos and min cuts at the end of the text.
    for (std::size_t start = 1; start < text.size();) {
      const std::size_t end = std::min(text.find('\r', start), text.size());
      const std::string state = text.substr(start, end - start);
      // The bytes and the name, without the bar, the share, the rate and the time left.
      if (state.find_first_not_of(' ') != std::string::npos) {
        // Steps over '%' and the two blanks after it. The bytes run to the next double blank, and
        // the name is kept with the double blank before it, as in "0 of 1000 B  d".
        const std::size_t bytes = state.find('%') + 3;
        const std::string kept = state.substr(bytes, state.find("  ", bytes) - bytes) +
                                 state.substr(state.rfind("  "));
        if (drawn.empty() || drawn.back() != kept) drawn.push_back(kept);
      }
      start = end + 1;
    }
    return drawn;
  }

  // Declared before bar_, which is built on this stream and must be destroyed before it closes.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_{std::tmpfile(), std::fclose};
  double now_ = 0.0;
  std::optional<progress_bar> bar_{std::in_place, stream_.get(), [] { return 200u; },
                                   [this] { return now_ += 1.0; }};
};

TEST_F(EntriesProgressTest, CountsTheBytesOfEntriesDoneAndTheShareOfTheCurrentOne) {
  const std::vector<entry_record> entries = {record("", "d", 0, true), record("d", "a", 600),
                                             record("d", "b", 400)};
  const std::vector<const entry_record*> walked = {&entries[0], &entries[1], &entries[2]};
  entries_progress progress(bar_, walked);
  ASSERT_NE(progress.function(), nullptr);
  for (const entry_record* entry : walked) {
    progress.begin(*entry);
    // The callback's first argument is in thousandths of the entry: 500 of a's 600 bytes is 300,
    // and 1200 is held at 1000, which gives 600. For b, 500 adds 200 to the 600 already done, so
    // 800.
    progress.function()(500, progress.user_data());
    progress.function()(1200, progress.user_data());  // never past the entry's end
    progress.end();
  }
  EXPECT_EQ(states(), (std::vector<std::string>{"0 of 1000 B  d", "0 of 1000 B  d/a", "300 of 1000 B  d/a",
                                                "600 of 1000 B  d/a", "600 of 1000 B  d/b",
                                                "800 of 1000 B  d/b", "1000 of 1000 B  d/b"}));
}

// Begin and end must work without a bar too, so that callers need not ask whether there is one.
TEST(EntriesProgress, WithoutABarGivesTheLibraryNoFunction) {
  std::optional<progress_bar> none;
  const entry_record entry = record("", "a", 10);
  entries_progress progress(none, {&entry});
  progress.begin(entry);
  progress.end();
  EXPECT_EQ(progress.function(), nullptr);
}

}  // namespace
}  // namespace vorn
