// What exclusions cost a command that reads a catalogue: the entries of a
// catalogue of a million taken by a selection, without exclusions and with
// 10,000 of the kinds an exclusion list holds (literal names, tails and
// paths, patterns with a literal start or end, and a few with neither).
// After the runs it prints the time with the exclusions as a ratio to the
// time without, measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "tool/entry_selection.hpp"

namespace vorn {
namespace {

constexpr std::size_t ENTRIES = 1000000;

const char* const EXTENSIONS[] = {"c", "h", "o", "txt", "py"};

// `number` in decimal, with zeros before it to `width` digits.
std::string digits(std::size_t number, std::size_t width) {
  std::string text = std::to_string(number);
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

// project\dirNNN\subNN\fileNNNNNNN.EXT, a directory for every 50 entries.
const archive_handle& catalogue() {
  static archive_handle* const handle = [] {
    auto* made = new archive_handle;
    made->entries.reserve(ENTRIES);
    for (std::size_t index = 0; index < ENTRIES; ++index) {
      entry_record entry;
      entry.dir = "project\\dir" + digits(index / 1000, 3) + "\\sub" + digits(index / 50 % 20, 2);
      if (index % 50 == 0) {
        entry.is_dir = 1;
        entry.name = entry.dir.substr(entry.dir.rfind('\\') + 1);
        entry.dir.resize(entry.dir.rfind('\\'));
      } else {
        entry.name = "file" + digits(index, 7) + "." + EXTENSIONS[index % 5];
      }
      made->entries.push_back(std::move(entry));
    }
    return made;
  }();
  return *handle;
}

std::vector<std::string> exclusions() {
  std::vector<std::string> patterns = {"*.o", "sub07", ".git", "*.py[co]", "*~"};
  for (std::size_t index = 0; patterns.size() < 10000; ++index) {
    switch (index % 8) {
      case 0:
      case 1: patterns.push_back("cache" + digits(index, 4)); break;
      case 2:
      case 3: patterns.push_back("*.ext" + digits(index, 4)); break;
      case 4:
        patterns.push_back("project/dir" + digits(index % 1000, 3) + "/sub03/file" +
                           digits(index * 97 % ENTRIES, 7) + ".c");
        break;
      case 5: patterns.push_back("tmp" + digits(index, 4) + "*"); break;
      case 6: patterns.push_back("project/dir" + digits(index % 1000, 3) + "/*/file*.bak"); break;
      default: patterns.push_back("*[0-9].log" + digits(index, 4)); break;
    }
  }
  return patterns;
}

void BM_SelectEntries(benchmark::State& state) {
  const archive_handle& handle = catalogue();
  entry_selection selection({}, state.range(0) == 0 ? std::vector<std::string>{} : exclusions());
  std::size_t taken = 0;
  for (auto _ : state) {
    const auto entries = selected_entries(handle, selection, "the catalogue");
    taken = entries->size();
    benchmark::DoNotOptimize(entries->data());
  }
  state.counters["taken"] = static_cast<double>(taken);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ENTRIES));
}
BENCHMARK(BM_SelectEntries)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      if (name.ends_with("/0/real_time")) without = run.GetAdjustedRealTime();
      if (name.ends_with("/10000/real_time")) with = run.GetAdjustedRealTime();
    }
  }
  double without = 0;
  double with = 0;
};

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  vorn::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.without > 0 && reporter.with > 0) {
    std::printf("10,000 exclusions over 1,000,000 entries: %.2f times the time without any\n",
                reporter.with / reporter.without);
  }
  benchmark::Shutdown();
  return 0;
}
