// Groups of small entries: the writer puts a group entry before its
// members, each member a slice of it with its own size and CRC-32, the same
// bytes on any number of threads; the reader gives every member its bytes
// and fails, where a group or a slice is damaged, exactly the members it
// holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.hpp"
#include "archive/layout.hpp"
#include "archive/result_code.hpp"
#include "archive/writing/writer.hpp"
#include "codec/crc32.hpp"
#include "codec/grouped.hpp"
#include "concurrency/worker_pool.hpp"
#include "tests/support/image_edit.hpp"
#include "tests/support/opened_image.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

constexpr std::size_t GROUP_SIZE = 64u << 10;

// Repeats a line that carries the seed and its own offset, cut to exactly size bytes. It
// compresses well, yet texts of different seeds differ, so a member given another's slice would be
// noticed.
std::string text_of(std::size_t size, unsigned seed) {
  std::string text;
  while (text.size() < size) text += "line " + std::to_string(seed) + " of " + std::to_string(text.size()) + "\n";
  text.resize(size);
  return text;
}

// Fills the string from a linear congruential generator that wraps at 32 bits, so a seed gives the
// same bytes on each run. Each byte is taken from bits 23 to 30 of the state, because the low bits
// of such a generator repeat after short periods.
std::string noise_of(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 23);
  }
  return bytes;
}

// Level 9 with groups of GROUP_SIZE bytes, so that a few entries make
// several, encoded fast.
writer_options grouped(unsigned threads = 1) {
  writer_options options;
  options.compression = METHOD_ZSTD;
  // Has to come before the two lines below: it assigns the whole of options.zstd and would undo
  // them. What they do not override, such as group_entry_limit, stays at level 9's value.
  options.zstd = zstd_level(9);
  options.zstd.level = 3;
  options.zstd.group_size = GROUP_SIZE;
  options.threads = threads;
  return options;
}

// The largest entry a group takes at level 9.
std::size_t options_limit() { return zstd_level(9).group_entry_limit; }

// One entry of each kind the writer has to tell apart. Tests rely on the order: 0 is the
// directory, 1 to 24 the small files, 25 "big", 26 "empty", 27 "kept" and 28 "last". The members
// of groups are the 24 small files and "last", 25 in all.
std::vector<writer_entry> sample_entries() {
  std::vector<writer_entry> entries;
  entries.push_back(directory_entry("d"));
  for (unsigned i = 0; i < 24; ++i) {
    // The remainder is taken before 1000 is added, so sizes run from 1000 to 20642 in no steady
    // order: for i = 8, 21688 % 20000 is 1688 and the file has 2688 bytes.
    entries.push_back(file_entry("d\\f" + std::to_string(i), text_of(1000 + i * 2711 % 20000, i)));
  }
  // One byte over the limit, the smallest size that must stay out of a group.
  entries.push_back(file_entry("big", text_of(options_limit() + 1, 99)));
  entries.push_back(file_entry("empty", ""));
  entries.push_back(file_entry("kept", "stored as asked").with_method(method_policy::stored));
  entries.push_back(file_entry("last", text_of(3000, 77)));
  return entries;
}

// Keys the bytes by the last part of the path, as the reader names its entries: "d\f3" becomes
// "f3". Without a backslash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
// Directories are left out, and two files of one name in different directories would share a key.
std::map<std::string, std::string> bytes_by_name(const std::vector<writer_entry>& entries) {
  std::map<std::string, std::string> bytes;
  for (const auto& entry : entries) {
    if (!entry.is_dir) bytes[entry.path.substr(entry.path.rfind('\\') + 1)] = entry.bytes;
  }
  return bytes;
}

// The group entry that an entry's slice is of: the last before it.
const entry_record* group_of(const archive_handle& handle, const entry_record& entry) {
  // Each group that starts before the entry replaces the one found earlier, so the result is right
  // only while handle.groups is in file order. It stays null when no group precedes the entry, and
  // otherwise points into the handle, so it must not outlive it.
  const entry_record* found = nullptr;
  for (const auto& group : handle.groups) {
    if (group.header_pos < entry.header_pos) found = &group;
  }
  return found;
}

// Gives one result per entry, in the order of the entries, so that a test can compare the whole
// list at once.
std::vector<int> test_results(archive_handle* handle) {
  std::vector<int> results;
  for (const auto& entry : handle->entries) results.push_back(arc_test(handle, entry, nullptr, nullptr));
  return results;
}

TEST(GroupWriter, SmallFilesBecomeSlicesOfTheGroupBeforeThem) {
  const std::vector<writer_entry> entries = sample_entries();
  const archive_image image = build_archive(entries, grouped());
  testing::opened_image opened;
  ASSERT_EQ(opened.open(image.bytes, ARC_READ_ONLY), OK);
  archive_handle& handle = *opened.handle();
  // The 25 members take 255236 bytes together, which groups of at most 65536 bytes cannot hold in
  // fewer than four.
  ASSERT_GE(handle.groups.size(), 3u);
  for (const auto& group : handle.groups) {
    EXPECT_EQ(group.name, "vorn.group");
    EXPECT_EQ(group.method, METHOD_ZSTD);
    EXPECT_LE(group.original_size, GROUP_SIZE);
  }
  const auto bytes = bytes_by_name(entries);
  std::map<const entry_record*, std::uint32_t> held;  // by group: the bytes its members take
  ASSERT_EQ(handle.entries.size(), entries.size());
  for (std::size_t i = 0; i < handle.entries.size(); ++i) {
    const entry_record& entry = handle.entries[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.header_pos, image.entries[i].header_pos);
    EXPECT_EQ(entry.slice_offset, image.entries[i].slice_offset);
    // Worked out from the sample's names alone, not from what the reader reports: "big" is the
    // only name that starts with 'b', and the check for an empty name keeps name[0] meaningful.
    const bool member = entry.is_dir == 0 && !entry.name.empty() && entry.name[0] != 'b' &&
                        entry.name != "empty" && entry.name != "kept";
    EXPECT_EQ(entry.method == METHOD_GROUPED, member);
    // Directories have no key in bytes, so at() below would throw for them.
    if (entry.is_dir != 0) continue;
    const std::string& data = bytes.at(entry.name);
    EXPECT_EQ(entry.crc, crc32_of(data.data(), static_cast<std::uint32_t>(data.size())));
    if (member) {
      EXPECT_EQ(entry.compressed_size, 0u);
      const entry_record* group = group_of(handle, entry);
      ASSERT_NE(group, nullptr);
      // A group seen for the first time starts at 0 in the map, so its first member must begin at
      // offset 0 and the next one where that ends: if f0 with its 1000 bytes opens a group, f1 has
      // to start at 1000.
      EXPECT_EQ(entry.slice_offset, held[group]);  // one after another
      held[group] += entry.original_size;
    }
    EXPECT_EQ(arc_test(&handle, entry, nullptr, nullptr), OK);
  }
  // With the offsets checked above, equal totals mean that the members cover their group with no
  // gap and nothing left over at its end.
  for (const auto& [group, size] : held) EXPECT_EQ(group->original_size, size);
  EXPECT_EQ(handle.entries[25].method, METHOD_ZSTD);  // big
  EXPECT_EQ(handle.entries[27].method, METHOD_STORED);  // kept
}

TEST(GroupWriter, ExtractsEveryMemberInAnyOrder) {
  const std::vector<writer_entry> entries = sample_entries();
  testing::opened_image opened;
  ASSERT_EQ(opened.open(build_archive(entries, grouped()).bytes, ARC_READ_ONLY), OK);
  const auto bytes = bytes_by_name(entries);
  testing::temp_dir out;
  const std::vector<entry_record>& read = opened.entries();
  // Backwards, then forwards: each group is decoded again once let go.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t step = 0; step < read.size(); ++step) {
      const entry_record& entry = read[pass == 0 ? read.size() - 1 - step : step];
      if (entry.is_dir != 0) continue;
      // The pass number keeps the two passes in separate files, so the second cannot be satisfied
      // by what the first wrote.
      const std::string name = entry.name + std::to_string(pass);
      ASSERT_EQ(arc_extract(opened.handle(), entry, out.internal(name), nullptr, nullptr), OK) << name;
      EXPECT_EQ(testing::read_file(out.path() / name), bytes.at(entry.name)) << name;
    }
  }
}

// The writers of an extraction take members of one group at once: each
// waits for the group that another decodes, then has its bytes.
TEST(GroupWriter, MembersWantedOnSeveralThreadsAtOnce) {
  const std::vector<writer_entry> entries = sample_entries();
  // One thread to decode with: no workers decode ahead, every caller does.
  for (const unsigned decoding : {1u, 4u}) {
   set_decode_threads(decoding);
   for (int round = 0; round < 10; ++round) {
    // Opened anew in each round, so that the threads meet groups that this handle has not decoded
    // yet; the rounds repeat the race under different timings.
    testing::opened_image opened;
    ASSERT_EQ(opened.open(build_archive(entries, grouped()).bytes, ARC_READ_ONLY), OK);
    // Sized before the threads start and not resized after, so the references they capture stay
    // valid. Each thread appends to a vector of its own, which needs no lock.
    std::vector<std::vector<int>> results(4);
    std::vector<std::thread> threads;
    for (auto& seen : results) {
      threads.emplace_back([&opened, &seen] {
        for (const auto& entry : opened.entries()) {
          if (entry.method == METHOD_GROUPED) seen.push_back(arc_test(opened.handle(), entry, nullptr, nullptr));
        }
      });
    }
    // The results may be read only once the threads that write them have ended.
    for (auto& thread : threads) thread.join();
    // 25 is the number of members in the sample: f0 to f23 and "last".
    for (const auto& seen : results) EXPECT_EQ(seen, std::vector<int>(25, OK));
   }
  }
  // Without this, the 4 from the loop's last pass would stay set for the tests that follow.
  set_decode_threads(0);
}

// Compares whole images, so the cuts between groups, their order and their compressed bytes all
// have to agree.
TEST(GroupWriter, BytesDoNotDependOnTheThreads) {
  const std::string one = build_archive(sample_entries(), grouped(1)).bytes;
  EXPECT_EQ(build_archive(sample_entries(), grouped(4)).bytes, one);
  EXPECT_EQ(build_archive(sample_entries(), grouped(13)).bytes, one);
}

TEST(GroupWriter, GroupThatDoesNotShrinkIsStored) {
  const std::vector<writer_entry> entries{file_entry("a", noise_of(5000, 1)), file_entry("b", noise_of(7000, 2))};
  testing::opened_image opened;
  ASSERT_EQ(opened.open(build_archive(entries, grouped()).bytes, ARC_READ_ONLY), OK);
  ASSERT_EQ(opened.handle()->groups.size(), 1u);
  EXPECT_EQ(opened.handle()->groups[0].method, METHOD_STORED);
  // Stored data is as long as the original: 5000 + 7000 bytes.
  EXPECT_EQ(opened.handle()->groups[0].compressed_size, 12000u);
  EXPECT_EQ(test_results(opened.handle()), (std::vector<int>{OK, OK}));
}

// A group of the highest level's size is one frame larger than any of an
// entry's: its reader decodes it whole, in place.
TEST(GroupWriter, GroupLargerThanAnEntrysFramesDecodes) {
  std::vector<writer_entry> entries;
  for (unsigned i = 0; i < 12; ++i) entries.push_back(file_entry(std::to_string(i), text_of(1u << 20, i)));
  writer_options options = grouped(4);
  // Puts back the level's own group size; with the 65536 bytes set by grouped(), files of 1 MiB
  // could not share a group.
  options.zstd.group_size = zstd_level(9).group_size;
  testing::opened_image opened;
  ASSERT_EQ(opened.open(build_archive(entries, options).bytes, ARC_READ_ONLY), OK);
  ASSERT_EQ(opened.handle()->groups.size(), 1u);
  // Twelve files of 1 MiB fill one group of 12582912 bytes.
  EXPECT_EQ(opened.handle()->groups[0].original_size, 12u << 20);
  EXPECT_EQ(test_results(opened.handle()), std::vector<int>(12, OK));
}

// A link among small files stays an entry of its own, read by itself,
// and the group around it holds the files on either side.
TEST(GroupWriter, LinksAreNeverMembers) {
  const std::vector<writer_entry> entries{file_entry("a", text_of(3000, 1)), link_entry("to-a", "a"),
                                          link_entry("up", "../d/a"), file_entry("b", text_of(4000, 2))};
  testing::opened_image opened;
  ASSERT_EQ(opened.open(build_archive(entries, grouped()).bytes, ARC_READ_ONLY), OK);
  ASSERT_EQ(opened.handle()->groups.size(), 1u);
  const std::vector<entry_record>& read = opened.entries();
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].method, METHOD_GROUPED);
  EXPECT_EQ(read[3].method, METHOD_GROUPED);
  // "b" follows directly on the 3000 bytes of "a": the links between them take no room in the
  // group.
  EXPECT_EQ(read[3].slice_offset, 3000u);
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(read[i].name);
    EXPECT_EQ(read[i].is_link, 1);
    EXPECT_NE(read[i].method, METHOD_GROUPED);
    std::string target;
    // A link's target is the data it was written with, so it is read back through its own call and
    // compared with the entry's bytes.
    EXPECT_EQ(arc_link_target(opened.handle(), read[i], target), OK);
    EXPECT_EQ(target, entries[i].bytes);
  }
  EXPECT_EQ(test_results(opened.handle()), std::vector<int>(4, OK));
}

TEST(GroupWriter, LevelsBelowTheHighestMakeNoGroups) {
  writer_options options = grouped();
  // Replaces the whole of options.zstd, so the group size set by grouped() is gone too and level
  // 8's own settings decide.
  options.zstd = zstd_level(8);
  testing::opened_image opened;
  ASSERT_EQ(opened.open(build_archive(sample_entries(), options).bytes, ARC_READ_ONLY), OK);
  EXPECT_TRUE(opened.handle()->groups.empty());
  for (const auto& entry : opened.entries()) EXPECT_NE(entry.method, METHOD_GROUPED);
}

// Damage to one group, one slice or one member's header fails the members
// it reaches, and no other.
struct damage_case {
  // damage() changes the image's bytes in place and finds its positions through a handle opened on
  // the undamaged image. An empty failing list stands for the members of the second group, which
  // are not known until the image is built.
  const char* name;
  void (*damage)(std::string& image, const archive_handle& handle);
  std::vector<std::string> failing;  // the entries whose test fails
  friend void PrintTo(const damage_case& c, std::ostream* out) { *out << c.name; }
};

// Throws when the name is missing, so a misspelt case fails instead of damaging nothing. The
// reference points into the handle.
const entry_record& named(const archive_handle& handle, const std::string& name) {
  for (const auto& entry : handle.entries) {
    if (entry.name == name) return entry;
  }
  throw std::runtime_error("no entry " + name);
}

// Compares addresses, so group has to be an index into the groups of this same handle.
std::vector<std::string> members_of(const archive_handle& handle, std::size_t group) {
  std::vector<std::string> names;
  for (const auto& entry : handle.entries) {
    if (entry.method == METHOD_GROUPED && group_of(handle, entry) == &handle.groups[group]) {
      names.push_back(entry.name);
    }
  }
  return names;
}

class GroupDamage : public ::testing::TestWithParam<damage_case> {};

TEST_P(GroupDamage, FailsExactlyTheMembersItReaches) {
  const archive_image image = build_archive(sample_entries(), grouped());
  testing::opened_image good;
  ASSERT_EQ(good.open(image.bytes, ARC_READ_ONLY), OK);
  std::string damaged = image.bytes;
  GetParam().damage(damaged, *good.handle());
  std::vector<std::string> failing = GetParam().failing;
  // Taken from the good image, because the damage may have changed the very headers that tell
  // members apart.
  if (failing.empty()) failing = members_of(*good.handle(), 1);
  ASSERT_FALSE(failing.empty());

  testing::opened_image opened;
  // Opening must still succeed: the damage is to show when an entry is tested, not to cost the
  // whole archive.
  ASSERT_EQ(opened.open(damaged, ARC_READ_ONLY), OK);
  ASSERT_EQ(opened.entries().size(), good.entries().size());
  for (const auto& entry : opened.entries()) {
    const bool fails = std::find(failing.begin(), failing.end(), entry.name) != failing.end();
    EXPECT_EQ(arc_test(opened.handle(), entry, nullptr, nullptr), fails ? ERR_CRC : OK) << entry.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupDamage,
    ::testing::Values(
        // Left empty: the members of the second group.
        damage_case{"GroupData",
                    [](std::string& image, const archive_handle& handle) {
                      const entry_record& group = handle.groups[1];
                      // Half the compressed size past the start of the data lands inside the
                      // group's data, clear of its header.
                      testing::increment_byte(image, static_cast<std::size_t>(data_position(group)) +
                                                         group.compressed_size / 2);
                    },
                    {}},
        damage_case{"GroupCrc",
                    [](std::string& image, const archive_handle& handle) {
                      // The data stays intact here; a wrong checksum in the group's header alone
                      // must fail its members.
                      testing::increment_byte(image, testing::field_at(handle.groups[1], ENTRY_CRC_OFFSET));
                    },
                    {}},
        damage_case{"GroupDeclaresMoreThanTheLimit",
                    [](std::string& image, const archive_handle& handle) {
                      testing::set_be32(image, testing::field_at(handle.groups[1], ENTRY_ORIGINAL_SIZE_OFFSET),
                                        GROUP_SIZE_LIMIT + 1);
                    },
                    {}},
        damage_case{"SliceOutsideItsGroup",
                    [](std::string& image, const archive_handle& handle) {
                      const entry_record& member = named(handle, "f3");
                      // The record's 4-byte offset ends 2 bytes before the header does.
                      testing::set_be32(image, static_cast<std::size_t>(member.header_pos) + member.header_size - 6,
                                        0x7FFFFFFF);
                    },
                    {"f3"}},
        damage_case{"MemberCrc",
                    [](std::string& image, const archive_handle& handle) {
                      // The group still decodes and matches its own checksum; only the comparison
                      // of this slice with its member's CRC fails.
                      testing::increment_byte(image, testing::field_at(named(handle, "f3"), ENTRY_CRC_OFFSET));
                    },
                    {"f3"}},
        // A slice has no data of its own: these cannot be one.
        damage_case{"SliceWithDataOfItsOwn",
                    [](std::string& image, const archive_handle& handle) {
                      // "big" is stored as an entry with compressed data; calling it a slice
                      // leaves a header that contradicts itself.
                      testing::set_byte(image, testing::field_at(named(handle, "big"), ENTRY_METHOD_OFFSET),
                                        METHOD_GROUPED);
                    },
                    {"big"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vorn
