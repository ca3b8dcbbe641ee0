// VOR against zlib on the same bytes in the same run.
//
// Decode throughput (MB/s of decoded output) of vor_run on a stream of stored
// blocks and on one of compressed blocks; then, on a real corpus (every
// regular file under /usr/include, concatenated in path order), VOR encode
// with one thread and with every core, VOR decode, zlib deflate in the gzip
// format at levels 6 and 9 (what gzip -6 and gzip -9 produce) and zlib
// inflate. The counters give each compressed size as a ratio to the input,
// and VOR's as a ratio to gzip's.
//
// BM_VorEncodeFiles encodes the same files as the archive writer does, each
// its own stream, greedily and then with each of the encoder's choices added
// in turn (the last set is the smallest level), on one thread and on every
// core: its counters give the total size and its ratio to the greedy size,
// and the time is the real time of the whole corpus.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "archive/result_code.hpp"
#include "codec/vor_decoder.hpp"
#include "codec/vor_encoder.hpp"

namespace vorn {
namespace {

using bytes = std::vector<std::uint8_t>;

// Every regular file under /usr/include, in path order.
const std::vector<bytes>& corpus_files() {
  static const std::vector<bytes> files = [] {
    std::vector<bytes> all;
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (std::filesystem::recursive_directory_iterator it("/usr/include", error), end; !error && it != end;
         it.increment(error)) {
      if (it->symlink_status().type() == std::filesystem::file_type::regular) paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      std::ifstream file(path, std::ios::binary);
      all.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return all;
  }();
  return files;
}

const bytes& corpus() {
  static const bytes data = [] {
    bytes all;
    for (const bytes& file : corpus_files()) all.insert(all.end(), file.begin(), file.end());
    return all;
  }();
  return data;
}

// Throughput is counted in bytes of uncompressed data.
void count_bytes(benchmark::State& state, std::size_t size_per_iteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size_per_iteration));
}

bool corpus_missing(benchmark::State& state) {
  if (!corpus().empty()) return false;
  state.SkipWithError("no files under /usr/include");
  return true;
}

bytes random_bytes(std::size_t count) {
  bytes out(count);
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (auto& byte : out) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    byte = static_cast<std::uint8_t>(seed);
  }
  return out;
}

bytes vor_stream(const bytes& input) {
  bytes out;
  vor_encode(input, out, std::thread::hardware_concurrency());
  return out;
}

const bytes& corpus_vor() {
  static const bytes stream = vor_stream(corpus());
  return stream;
}

// Reads from memory, writes nowhere: only the decoder is measured.
struct memory_source {
  const bytes* stream;
  std::size_t offset;
  std::size_t written;
};

int read_memory(void* buffer, std::uint32_t wanted, transfer_context& context) {
  auto& source = *static_cast<memory_source*>(context.user_data);
  const std::size_t count = std::min<std::size_t>(wanted, source.stream->size() - source.offset);
  std::memcpy(buffer, source.stream->data() + source.offset, count);
  source.offset += count;
  return static_cast<int>(count);
}

int count_written(const void* data, int length, transfer_context& context) {
  benchmark::DoNotOptimize(data);
  static_cast<memory_source*>(context.user_data)->written += static_cast<std::size_t>(length);
  return 1;
}

void decode_stream(benchmark::State& state, const bytes& stream, std::size_t decoded_size) {
  void* decoder = nullptr;
  if (vor_create(&decoder) != OK) {
    state.SkipWithError("vor_create failed");
    return;
  }
  for (auto _ : state) {
    memory_source source{&stream, 0, 0};
    transfer_context context;
    context.user_data = &source;
    const int result = vor_run(decoder, read_memory, count_written, context);
    if (result != OK || source.written != decoded_size) {
      state.SkipWithError("stream did not decode");
      break;
    }
  }
  vor_destroy(decoder);
  count_bytes(state, decoded_size);
}

void BM_VorDecodeStoredBlocks(benchmark::State& state) {
  static const bytes input = random_bytes(std::size_t{16} << 20);
  static const bytes stream = vor_stream(input);
  decode_stream(state, stream, input.size());
}
BENCHMARK(BM_VorDecodeStoredBlocks)->Unit(benchmark::kMillisecond);

void BM_VorDecodeCompressedBlocks(benchmark::State& state) {
  if (corpus_missing(state)) return;
  decode_stream(state, corpus_vor(), corpus().size());
}
BENCHMARK(BM_VorDecodeCompressedBlocks)->Unit(benchmark::kMillisecond);

bytes gzip(const bytes& input, int level) {
  z_stream stream{};
  // Window bits 15 + 16: deflate in the gzip format, as gzip itself writes.
  deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  bytes out(deflateBound(&stream, static_cast<uLong>(input.size())));
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// gzip's output for the corpus, by level, made once and shared.
const bytes& corpus_gzip(int level) {
  static std::map<int, bytes> streams;
  auto found = streams.find(level);
  if (found == streams.end()) found = streams.emplace(level, gzip(corpus(), level)).first;
  return found->second;
}

double ratio(std::size_t compressed, std::size_t original) {
  return static_cast<double>(compressed) / static_cast<double>(original);
}

void BM_GzipCorpus(benchmark::State& state) {
  if (corpus_missing(state)) return;
  const int level = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) size = gzip(corpus(), level).size();
  count_bytes(state, corpus().size());
  state.counters["corpus_MB"] = static_cast<double>(corpus().size()) / 1e6;
  state.counters["ratio"] = ratio(size, corpus().size());
}
BENCHMARK(BM_GzipCorpus)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_GunzipCorpus(benchmark::State& state) {
  if (corpus_missing(state)) return;
  const bytes& compressed = corpus_gzip(6);
  bytes out(corpus().size());
  for (auto _ : state) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
      state.SkipWithError("inflate failed");
      break;
    }
  }
  count_bytes(state, corpus().size());
}
BENCHMARK(BM_GunzipCorpus)->Unit(benchmark::kMillisecond);

// Argument: threads, 0 for every core.
void BM_VorEncodeCorpus(benchmark::State& state) {
  if (corpus_missing(state)) return;
  const auto threads = state.range(0) == 0 ? std::thread::hardware_concurrency()
                                           : static_cast<unsigned>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    bytes out;
    out.reserve(corpus().size() + corpus().size() / 1000);
    size = vor_encode(corpus(), out, threads);
  }
  count_bytes(state, corpus().size());
  state.counters["threads"] = threads;
  state.counters["ratio"] = ratio(size, corpus().size());
  state.counters["vs_gzip6"] = ratio(size, corpus_gzip(6).size());
  state.counters["vs_gzip9"] = ratio(size, corpus_gzip(9).size());
}
BENCHMARK(BM_VorEncodeCorpus)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The choices in the order they are added; the last set is the smallest level.
constexpr vor_choices CHOICE_SETS[] = {
    {},
    {.later_matches = true},
    {.later_matches = true, .price_switch_off = true},
    choices_of(vor_level::smallest),
};
static_assert(CHOICE_SETS[0].later_matches == choices_of(vor_level::greedy).later_matches);

// The total size of every file's stream; files are dealt out to the threads
// one at a time, each encoded on one thread, as the writer encodes small files.
std::size_t encode_files(const vor_choices& choices, unsigned threads) {
  const auto& files = corpus_files();
  std::vector<std::size_t> sizes(threads);
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([&, w] {
      bytes out;
      for (std::size_t k = w; k < files.size(); k += threads) {
        out.clear();
        sizes[w] += vor_encode(files[k], out, 1, choices);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  std::size_t total = 0;
  for (const std::size_t size : sizes) total += size;
  return total;
}

// Arguments: the choice set (0 greedy, then one choice more each), threads
// (0 for every core).
void BM_VorEncodeFiles(benchmark::State& state) {
  if (corpus_missing(state)) return;
  const vor_choices& choices = CHOICE_SETS[state.range(0)];
  const auto threads = state.range(1) == 0 ? std::thread::hardware_concurrency()
                                           : static_cast<unsigned>(state.range(1));
  static const std::size_t greedy_size = encode_files({}, std::thread::hardware_concurrency());
  std::size_t size = 0;
  for (auto _ : state) size = encode_files(choices, threads);
  count_bytes(state, corpus().size());
  state.counters["threads"] = threads;
  state.counters["size_MB"] = static_cast<double>(size) / 1e6;
  state.counters["vs_greedy"] = ratio(size, greedy_size);
}
BENCHMARK(BM_VorEncodeFiles)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->ArgNames({"choices", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vorn

BENCHMARK_MAIN();
