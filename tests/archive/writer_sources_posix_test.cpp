// The changes of a source file that only POSIX makes: a link in its place,
// to a file the entries never named or to a device, and a named pipe,
// which must not stop the writer waiting for a writer of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/posix/testing/special_files.hpp"
#include "tests/support/changed_sources.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

void replace_by_a_named_pipe(const fs::path& path) {
  fs::remove(path);
  ASSERT_TRUE(make_fifo(path.string()));
}

void replace_by_a_link_to_a_secret(const fs::path& path) {
  const fs::path secret = path.parent_path() / "secret";
  write_file(secret, "secret");
  fs::permissions(secret, fs::perms::owner_read);
  fs::remove(path);
  fs::create_symlink(secret, path);
}

void replace_by_a_link_to_zeros(const fs::path& path) {
  fs::remove(path);
  fs::create_symlink("/dev/zero", path);
}

INSTANTIATE_TEST_SUITE_P(
    Posix, WriterMovedSource,
    ::testing::Values(
        source_change_case{"ReplacedByANamedPipe", replace_by_a_named_pipe, source_change::other_kind,
                           source_kind::fifo},
        source_change_case{"ReplacedByANamedPipeWithLinksFollowed", replace_by_a_named_pipe,
                           source_change::other_kind, source_kind::fifo, 0, true},
        source_change_case{"ReplacedByALinkToASecret", replace_by_a_link_to_a_secret,
                           source_change::other_kind, source_kind::symbolic_link},
        source_change_case{"ReplacedByALinkToASecretFollowed", replace_by_a_link_to_a_secret,
                           source_change::other_file, source_kind::regular, 0, true},
        source_change_case{"ReplacedByALinkToZeros", replace_by_a_link_to_zeros,
                           source_change::other_kind, source_kind::symbolic_link},
        source_change_case{"ReplacedByALinkToZerosFollowed", replace_by_a_link_to_zeros,
                           source_change::other_kind, source_kind::device, 0, true}),
    change_case_name);

}  // namespace
}  // namespace vorn::testing
