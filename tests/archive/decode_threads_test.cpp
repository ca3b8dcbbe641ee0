// Decoding on several threads must not change anything a caller can see:
// every result, progress report and byte written is compared with a run on
// one thread, over good and damaged archives and uneven walks of the catalogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/header_encoding.hpp"
#include "archive/writing/writer.hpp"
#include "concurrency/worker_pool.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

std::string mixed_bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned value = seed;
  for (std::size_t i = 0; i < size; ++i) {
    value = value * 1103515245u + 12345u;
    // Mostly text with runs, so that blocks compress and predictions hit.
    bytes[i] = (i / 700) % 3 == 0 ? static_cast<char>('a' + (value >> 16) % 26)
                                  : "abcabcabd the rain in spain "[i % 28];
  }
  return bytes;
}

std::vector<writer_entry> many_entries() {
  std::vector<writer_entry> entries;
  for (unsigned i = 0; i < 60; ++i) {
    entries.push_back(file_entry(std::string("f") + std::to_string(i), mixed_bytes(100 + i * 997 % 40000, i)));
  }
  // Too big to be decoded ahead: decoded at its turn, blocks side by side.
  entries.push_back(file_entry("big", mixed_bytes(9u << 20, 99)));
  entries.push_back(file_entry("stored", "plain").with_method(method_policy::stored));
  entries.push_back(directory_entry("dir"));
  entries.push_back(file_entry("empty", ""));
  return entries;
}

// many_entries() with the small ones in groups of 64 KiB, which decode
// ahead on the workers.
archive_image grouped_archive() {
  writer_options options;
  options.compression = METHOD_ZSTD;
  options.zstd = zstd_level(9);
  options.zstd.level = 3;
  options.zstd.group_size = 64u << 10;
  return build_archive(many_entries(), options);
}

// Starts of the entries' data blocks, for damaging one of them.
std::size_t data_start(const entry_record& entry) {
  return static_cast<std::size_t>(entry.header_pos) + entry.header_size;
}

// Each case is built with VOR and with method 7, whose entries name the
// dictionary stored before the first of them.
writer_options compressed_with(std::uint8_t method) {
  writer_options options;
  options.compression = method;
  return options;
}

// many_entries() with entry `index` declaring `declared` of its true size.
std::string misdeclared(std::uint8_t method, std::size_t index,
                        std::uint32_t (*declared)(std::uint32_t)) {
  auto image = build_archive(many_entries(), compressed_with(method));
  testing::set_be32(image.bytes, testing::field_at(image.entries[index], ENTRY_ORIGINAL_SIZE_OFFSET),
                    declared(image.entries[index].original_size));
  return image.bytes;
}

struct archive_case {
  const char* name;
  std::string (*image)(std::uint8_t method);
  bool fails;  // whether some entry fails its test
  bool zstd_only = false;
};

std::vector<archive_case> cases() {
  return {
      {"Good", [](std::uint8_t method) { return build_archive(many_entries(), compressed_with(method)).bytes; },
       false},
      {"CrcMismatchInTheMiddle",
       [](std::uint8_t method) {
         auto image = build_archive(many_entries(), compressed_with(method));
         testing::increment_byte(image.bytes,
                                 testing::field_at(image.entries[7], ENTRY_CRC_OFFSET));
         return image.bytes;
       },
       true},
      {"BlockFailsInsideABigEntry",
       [](std::uint8_t method) {
         auto image = build_archive(many_entries(), compressed_with(method));
         const entry_record& big = image.entries[60];
         // Somewhere in a later block's payload.
         testing::increment_byte(image.bytes, data_start(big) + big.compressed_size / 2, 77);
         return image.bytes;
       },
       true},
      // A small entry decoded ahead, and the large one decoded at its turn.
      {"DecodesToMoreThanAnnounced",
       [](std::uint8_t method) { return misdeclared(method, 3, [](std::uint32_t) { return 1u; }); },
       true},
      {"DecodesToFewerThanAnnounced",
       [](std::uint8_t method) {
         return misdeclared(method, 3, [](std::uint32_t size) { return size + 1; });
       },
       true},
      {"LargeDecodesToMoreThanAnnounced",
       [](std::uint8_t method) {
         return misdeclared(method, 60, [](std::uint32_t size) { return size - 40000; });
       },
       true},
      {"Grouped", [](std::uint8_t) { return grouped_archive().bytes; }, false, true},
      {"GroupedWithAMemberCrcMismatch",
       [](std::uint8_t) {
         auto image = grouped_archive();
         testing::increment_byte(image.bytes, testing::field_at(image.entries[30], ENTRY_CRC_OFFSET));
         return image.bytes;
       },
       true, true},
      {"GroupedWithAGroupDamaged",
       [](std::uint8_t) {
         auto image = grouped_archive();
         // The data of the second group end where its first member's header starts.
         int firsts = 0;
         for (const auto& entry : image.entries) {
           if (entry.method == METHOD_GROUPED && entry.slice_offset == 0 && ++firsts == 2) {
             testing::increment_byte(image.bytes, static_cast<std::size_t>(entry.header_pos) - 5, 40);
           }
         }
         return image.bytes;
       },
       true, true},
      {"CutInsideTheLastEntry",
       [](std::uint8_t method) {
         auto image = build_archive({file_entry("a", mixed_bytes(5000, 1)),
                                     file_entry("b", mixed_bytes(200000, 2))},
                                    compressed_with(method));
         testing::truncate(image.bytes, image.bytes.size() - 1000);
         return image.bytes;
       },
       true},
      // The dictionary's data end where the first entry's header begins:
      // every entry that names it fails, on every thread alike.
      {"DamagedDictionary",
       [](std::uint8_t method) {
         auto image = build_archive(many_entries(), compressed_with(method));
         testing::increment_byte(image.bytes,
                                 static_cast<std::size_t>(image.entries[0].header_pos) - 100, 77);
         return image.bytes;
       },
       true, true},
  };
}

constexpr std::uint8_t METHODS[] = {METHOD_VOR, METHOD_ZSTD};

struct observed {
  std::vector<std::string> events;
  void add(std::string event) { events.push_back(std::move(event)); }
};

void record_progress(unsigned permille, void* user_data) {
  static_cast<observed*>(user_data)->add("progress " + std::to_string(permille));
}

// Walks the catalogue: tests every entry, extracts some, passes others over.
// With `replace`, another file takes the archive's name once it is open.
observed walk(const std::string& bytes, unsigned threads, bool replace = false,
              catalogue_use use = catalogue_use::listing) {
  set_decode_threads(threads);
  testing::temp_dir dir;
  testing::write_file(dir.path() / "archive", bytes);
  observed seen;
  archive_handle* handle = nullptr;
  seen.add("open " + std::to_string(arc_open(&handle, dir.internal("archive"), 0x105, use)));
  if (handle == nullptr) return seen;
  if (replace) {
    // Where the system lets an open file be replaced at all.
    testing::write_file(dir.path() / "other", std::string(bytes.size(), 'x'));
    std::error_code ignored;
    std::filesystem::rename(dir.path() / "other", dir.path() / "archive", ignored);
  }
  for (const auto& entry : handle->entries) {
    seen.add("test " + entry.name + " " +
             std::to_string(arc_test(handle, entry, record_progress, &seen)));
  }
  for (std::size_t i = 0; i < handle->entries.size(); ++i) {
    if (i % 5 == 3) continue;  // as if the user answered no
    const entry_record& entry = handle->entries[i];
    const std::string path = dir.internal("out-" + entry.name);
    seen.add("extract " + entry.name + " " +
             std::to_string(arc_extract(handle, entry, path, record_progress, &seen)));
    if (!entry.is_dir && std::filesystem::exists(dir.path() / ("out-" + entry.name))) {
      seen.add("bytes " + testing::read_file(dir.path() / ("out-" + entry.name)));
    }
  }
  arc_close(handle);
  set_decode_threads(0);
  return seen;
}

class DecodeThreads : public ::testing::TestWithParam<archive_case> {};

// Opened for decoding, the entries start decoding while the catalogue is
// still being read.
TEST_P(DecodeThreads, ManyThreadsSeeWhatOneThreadSees) {
  for (const std::uint8_t method : METHODS) {
    if (GetParam().zstd_only && method != METHOD_ZSTD) continue;
    SCOPED_TRACE("method " + std::to_string(method));
    const std::string bytes = GetParam().image(method);
    const observed one = walk(bytes, 1);
    for (const catalogue_use use : {catalogue_use::listing, catalogue_use::testing_in_order,
                                    catalogue_use::extracting_in_order}) {
      for (unsigned threads : {2u, 8u}) {
        const observed many = walk(bytes, threads, false, use);
        const int use_number = static_cast<int>(use);
        ASSERT_EQ(many.events.size(), one.events.size()) << threads << " threads, use " << use_number;
        for (std::size_t i = 0; i < one.events.size(); ++i) {
          ASSERT_EQ(many.events[i], one.events[i])
              << threads << " threads, use " << use_number << ", event " << i;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, DecodeThreads, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DecodeThreadsFile, WorkersReadTheFileThatWasOpenedNotItsName) {
  for (const std::uint8_t method : METHODS) {
    const std::string bytes = build_archive(many_entries(), compressed_with(method)).bytes;
    const observed one = walk(bytes, 1);
    EXPECT_EQ(walk(bytes, 8, true).events, one.events);
    EXPECT_EQ(walk(bytes, 8, true, catalogue_use::extracting_in_order).events, one.events);
  }
}

TEST(DecodeThreadsFailures, DamagedCasesReallyFail) {
  // The comparison above would also pass if no damage took effect, or if
  // the entries were not of the method meant.
  for (const std::uint8_t method : METHODS) {
    for (const auto& c : cases()) {
      if (c.zstd_only && method != METHOD_ZSTD) continue;
      const std::string bytes = c.image(method);
      const observed one = walk(bytes, 1);
      bool failed = false;
      for (const auto& event : one.events) {
        failed = failed || (event.rfind("test ", 0) == 0 && event.back() != '0');
      }
      EXPECT_EQ(failed, c.fails) << c.name << ", method " << int{method};
    }
    // The entries compressed are of the method, and method 7's name their
    // dictionary.
    testing::temp_dir dir;
    testing::write_file(dir.path() / "archive",
                        build_archive(many_entries(), compressed_with(method)).bytes);
    archive_handle* handle = nullptr;
    ASSERT_EQ(arc_open(&handle, dir.internal("archive"), 0x105, catalogue_use::listing), OK);
    EXPECT_EQ(handle->entries[0].method, method);
    EXPECT_EQ(handle->dictionaries.size(), method == METHOD_ZSTD ? 1u : 0u);
    arc_close(handle);
  }
}

}  // namespace
}  // namespace vorn
