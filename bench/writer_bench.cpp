// The archive writer on a real tree: every regular file under /usr/include,
// in path order, written as an archive file from disk (read, CRC-32, encode,
// write, patch each header), with one encoding thread and with every core.
// Two shapes of input: the files themselves (many small entries) and their
// concatenation as one large entry, where the threads share the blocks.
// Throughput counts the bytes of source data per second of wall-clock time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "archive/writing/writer.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

const char CORPUS_ROOT[] = "/usr/include";

struct corpus {
  std::vector<std::filesystem::path> files;
  std::uint64_t size = 0;
};

const corpus& headers() {
  static const corpus found = [] {
    corpus all;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(CORPUS_ROOT, error), end;
         !error && it != end; it.increment(error)) {
      if (it->symlink_status().type() != std::filesystem::file_type::regular) continue;
      all.files.push_back(it->path());
      all.size += it->file_size();
    }
    std::sort(all.files.begin(), all.files.end());
    return all;
  }();
  return found;
}

std::string internal_path(const std::filesystem::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

unsigned thread_count(const benchmark::State& state) {
  const auto asked = static_cast<unsigned>(state.range(0));
  return asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
}

void write_and_count(benchmark::State& state, const std::vector<writer_entry>& entries,
                     std::uint64_t data_size) {
  testing::temp_dir dir;
  writer_options options;
  options.threads = thread_count(state);
  const std::string out = dir.internal("bench.vorn");
  for (auto _ : state) write_archive_file(out, entries, options);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data_size));
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["threads"] = options.threads;
  state.counters["ratio"] = static_cast<double>(std::filesystem::file_size(dir.path() / "bench.vorn")) /
                            static_cast<double>(data_size);
}

// Argument: threads, 0 for every core.
void BM_WriteHeaderFiles(benchmark::State& state) {
  const corpus& tree = headers();
  if (tree.files.empty()) return state.SkipWithError("no files under /usr/include");
  std::vector<writer_entry> entries;
  for (const auto& file : tree.files) {
    entries.push_back(source_entry(internal_path(file.lexically_relative(CORPUS_ROOT)),
                                   internal_path(file)));
  }
  write_and_count(state, entries, tree.size);
}
BENCHMARK(BM_WriteHeaderFiles)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WriteHeadersAsOneEntry(benchmark::State& state) {
  const corpus& tree = headers();
  if (tree.files.empty()) return state.SkipWithError("no files under /usr/include");
  testing::temp_dir dir;
  {
    std::ofstream joined(dir.path() / "joined", std::ios::binary);
    for (const auto& file : tree.files) joined << std::ifstream(file, std::ios::binary).rdbuf();
  }
  write_and_count(state, {source_entry("joined", dir.internal("joined"))}, tree.size);
}
BENCHMARK(BM_WriteHeadersAsOneEntry)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn

BENCHMARK_MAIN();
