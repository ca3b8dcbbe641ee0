// The dictionaries kept while an archive is read stay within their most at
// their loaded size: the least recently named go, and come back decoded
// again when a frame names them later, on one thread and on several.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/reading/archive_dictionaries.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "codec/zstd_decoder.hpp"
#include "concurrency/worker_pool.hpp"
#include "tests/support/opened_image.hpp"

namespace vorn {
namespace {

// Files alike within a cluster of 128 KiB, each cluster with a dictionary
// of its own.
archive_image clustered_archive() {
  std::vector<writer_entry> entries;
  for (unsigned file = 0; file < 120; ++file) {
    std::string text;
    for (unsigned line = 0; text.size() < 6000; ++line) {
      for (const unsigned number : {file / 20, line * 7 + file, line * file % 97}) {
        text.append(" field ").append(std::to_string(number));
      }
      text += '\n';
    }
    entries.push_back(file_entry(std::string("f").append(std::to_string(file)), text));
  }
  writer_options options;
  options.compression = METHOD_ZSTD;
  options.zstd.level = 3;
  options.zstd.cluster_size = 128u << 10;
  options.zstd.dictionary_size = 8u << 10;
  return build_archive(entries, options);
}

class DictionariesKept : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(opened.open(clustered_archive().bytes, ARC_READ_ONLY), OK);
    ASSERT_GE(handle().dictionaries.size(), 4u);
  }
  archive_handle& handle() { return *opened.handle(); }
  testing::opened_image opened;
};

TEST_F(DictionariesKept, LeastRecentlyNamedGoFirst) {
  const auto& dictionaries = handle().dictionaries;
  const std::int64_t after_all = handle().entries.back().header_pos;
  bool short_of_memory = false;
  // Room for two: the third loaded lets the first go.
  loaded_dictionaries probe;
  probe.take_new(dictionaries);
  const std::uint64_t one =
      probe.find(handle(), after_all, dictionaries[0].dictionary_id, short_of_memory)->memory();
  loaded_dictionaries kept(2 * one + one / 2);
  kept.take_new(dictionaries);

  std::vector<std::shared_ptr<const zstd_dictionary>> held;
  for (const auto& dictionary : dictionaries) {
    held.push_back(kept.find(handle(), after_all, dictionary.dictionary_id, short_of_memory));
    ASSERT_NE(held.back(), nullptr);
    EXPECT_LE(kept.kept_memory(), 2 * one + one / 2);
  }
  EXPECT_FALSE(short_of_memory);
  // Those let go stay whole for whoever holds them, and come back decoded anew.
  EXPECT_GT(held[0]->memory(), sizeof(zstd_dictionary));
  const auto again = kept.find(handle(), after_all, dictionaries[0].dictionary_id, short_of_memory);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, held[0]);
  // The last named is kept: the same object.
  EXPECT_EQ(kept.find(handle(), after_all, dictionaries.back().dictionary_id, short_of_memory),
            held.back());
}

TEST_F(DictionariesKept, EntriesDecodeWhileDictionariesComeAndGo) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    set_decode_threads(threads);
    // Room for one dictionary at most: each entry's is decoded again as the
    // clusters take turns.
    handle().loaded = std::make_unique<loaded_dictionaries>(1);
    handle().loaded->take_new(handle().dictionaries);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t step = 0; step < handle().entries.size(); ++step) {
        // Forwards, then from both ends in turn.
        const std::size_t index = pass == 0 ? step : step % 2 == 0 ? step / 2 : handle().entries.size() - 1 - step / 2;
        EXPECT_EQ(arc_test(opened.handle(), handle().entries[index], nullptr, nullptr), OK) << index;
      }
    }
    EXPECT_GT(handle().loaded->kept_memory(), 0u);
    EXPECT_LT(handle().loaded->kept_memory(), 2 * handle().dictionaries[0].original_size + (64u << 10));
  }
  set_decode_threads(0);
}

}  // namespace
}  // namespace vorn
