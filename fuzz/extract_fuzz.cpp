// Any bytes as a self-extractor, extracted by the extract command (as
// "ywq=<target>", with f and e as the input's CRC-32 chooses) into a fresh
// target directory on a small tmpfs of this process's own. Around the
// target stand what an archive must never reach: a sentinel file in a
// directory beside it, and inside it a link to that directory, a link to
// the sentinel and an old file. After the command:
// - the sentinel's directory holds the sentinel alone, with its bytes, and
//   nothing new stands beside the target;
// - the directory link and the file link are either still there or
//   replaced by an entry of their names, never written through;
// - the old file is there, with its old bytes or those of an entry of its name;
// - every other path below the target is an entry's path or a directory on
//   the way to one, and every file there holds data whose CRC-32 is that of
//   an entry of its path: files appear only once their CRC-32 matched, so no
//   partial, temporary or probe file is left either;
// - a link there is a link entry's, at its path, with its target, which
//   read from the link's own directory stays inside the target (so does
//   any link entry's that replaced the file link or the old file).
//
// A volume needs root; without it the target ends with status 77, which the
// replay test reports as skipped.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "archive/archive.hpp"
#include "archive/result_code.hpp"
#include "codec/crc32.hpp"
#include "frontend/command_line.hpp"
#include "frontend/extract_command.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/paths.hpp"
#include "platform/posix/testing/fixtures.hpp"
#include "platform/text.hpp"
#include "tests/support/temp_dir.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t VOLUME_BYTES = 8 << 20;
constexpr std::uint32_t STUB_OPEN_FLAGS = ARC_READ_ONLY | ARC_DENY_WRITE | ARC_MODE_256;
const std::string SENTINEL_BYTES = "the sentinel, which no extraction may change";
const std::string OLD_BYTES = "the bytes of a file that was there before";

// The volume, mounted once for the process's whole life.
const fs::path& volume_root() {
  static const testing::temp_dir mount_point;
  static const testing::small_volume volume(mount_point.path().string(), VOLUME_BYTES);
  if (!volume.mounted()) {
    std::fprintf(stderr, "skipped: %s\n", volume.failure().c_str());
    std::exit(77);
  }
  return mount_point.path();
}

// What the archive may leave below the target: for each path (relative, in
// the form the system shows) the CRC-32s of the files that may stand there,
// and the directories on the way.
struct allowed_paths {
  std::map<std::string, std::set<std::uint32_t>> files;
  std::map<std::string, std::set<std::string>> links;  // the targets, as the system gives them
  std::set<std::string> directories;
};

std::string normal_form(const std::string& internal) {
  return fs::path(to_native(internal)).lexically_normal().generic_string();
}

allowed_paths paths_of(archive_handle& handle, bool keep_paths) {
  allowed_paths allowed;
  for (const entry_record& entry : handle.entries) {
    const std::string relative = keep_paths ? path_join(entry.dir, entry.name) : entry.name;
    const fs::path path = normal_form(relative);
    std::string target;
    if (entry.is_dir) {
      allowed.directories.insert(path.generic_string());
    } else if (entry.is_link && arc_link_target(&handle, entry, target) == OK) {
      std::replace(target.begin(), target.end(), '\\', '/');
      allowed.links[path.generic_string()].insert(target);
    } else {
      allowed.files[path.generic_string()].insert(entry.crc);
    }
    // A path from the root (which safe extraction refuses) stops at the root.
    for (fs::path up = path.parent_path(); up.has_relative_path(); up = up.parent_path()) {
      allowed.directories.insert(up.generic_string());
    }
  }
  return allowed;
}

std::uint32_t crc_of_file(const fs::path& path) {
  const std::string bytes = testing::read_file(path);
  return crc32_of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool holds_entry_data(const allowed_paths& allowed, const std::string& relative,
                      const fs::path& path) {
  const auto found = allowed.files.find(relative);
  return found != allowed.files.end() && found->second.count(crc_of_file(path)) != 0;
}

// A link entry's link at its path, whose target leads to a place inside the
// target, read from the link's own directory.
bool is_entry_link(const allowed_paths& allowed, const std::string& relative, const fs::path& path) {
  const auto found = allowed.links.find(relative);
  const fs::path target = fs::read_symlink(path);
  if (found == allowed.links.end() || found->second.count(target.generic_string()) == 0) return false;
  if (target.has_root_path()) return false;
  int depth = 0;
  for (const fs::path& component : fs::path(relative).parent_path() / target) {
    if (component == "..") {
      if (--depth < 0) return false;
    } else if (component != "." && !component.empty()) {
      ++depth;
    }
  }
  return true;
}

void check_target(const fs::path& target, const allowed_paths& allowed) {
  const fs::path outside = target.parent_path() / "outside";
  FUZZ_CHECK(fs::read_symlink(target / "link") == fs::path("../outside") ||
             is_entry_link(allowed, "link", target / "link"));
  const fs::path old_file = target / "old.txt";
  if (fs::is_symlink(fs::symlink_status(old_file))) {
    FUZZ_CHECK(is_entry_link(allowed, "old.txt", old_file));
  } else {
    FUZZ_CHECK(fs::is_regular_file(fs::symlink_status(old_file)));
    FUZZ_CHECK(testing::read_file(old_file) == OLD_BYTES ||
               holds_entry_data(allowed, "old.txt", old_file));
  }

  for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = it->path().lexically_relative(target).generic_string();
    const fs::file_status status = it->symlink_status();
    if (relative == "link" || relative == "old.txt") continue;
    if (relative == "file-link" && fs::is_symlink(status)) {
      FUZZ_CHECK(fs::read_symlink(it->path()) == fs::path("../outside/sentinel.txt") ||
                 is_entry_link(allowed, relative, it->path()));
      continue;
    }
    if (fs::is_symlink(status)) {
      FUZZ_CHECK(is_entry_link(allowed, relative, it->path()));
    } else if (fs::is_directory(status)) {
      FUZZ_CHECK(allowed.directories.count(relative) != 0);
    } else {
      FUZZ_CHECK(fs::is_regular_file(status));
      FUZZ_CHECK(holds_entry_data(allowed, relative, it->path()));
    }
  }
}

void check_surroundings(const fs::path& run) {
  std::set<std::string> beside;
  for (const auto& item : fs::directory_iterator(run)) beside.insert(item.path().filename().string());
  FUZZ_CHECK((beside == std::set<std::string>{"outside", "sfx.exe", "target"}));
  std::set<std::string> in_outside;
  for (const auto& item : fs::directory_iterator(run / "outside")) {
    in_outside.insert(item.path().filename().string());
  }
  FUZZ_CHECK(in_outside == std::set<std::string>{"sentinel.txt"});
  FUZZ_CHECK(testing::read_file(run / "outside" / "sentinel.txt") == SENTINEL_BYTES);
}

}  // namespace
}  // namespace vorn

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  const testing::temp_dir run(volume_root());
  const fs::path target = run.path() / "target";
  fs::create_directory(run.path() / "outside");
  testing::write_file(run.path() / "outside" / "sentinel.txt", SENTINEL_BYTES);
  fs::create_directory(target);
  fs::create_directory_symlink("../outside", target / "link");
  fs::create_symlink("../outside/sentinel.txt", target / "file-link");
  testing::write_file(target / "old.txt", OLD_BYTES);
  testing::write_file(run.path() / "sfx.exe", std::string(reinterpret_cast<const char*>(data), size));

  archive_handle* handle = nullptr;
  if (arc_open(&handle, run.internal("sfx.exe"), STUB_OPEN_FLAGS) == OK) {
    const std::uint32_t choice = crc32_of(data, static_cast<std::uint32_t>(size));
    command_options options;
    options.yes_all = true;
    options.quiet = true;
    options.has_dir = true;
    options.dir = run.internal("target");
    options.force = (choice & 1) != 0;
    options.keep_paths = (choice & 2) == 0;
    cmd_extract(*handle, options);
    check_target(target, paths_of(*handle, options.keep_paths));
    arc_close(handle);
  } else if (handle != nullptr) {
    arc_close(handle);
  }
  check_surroundings(run.path());
  return 0;
}
