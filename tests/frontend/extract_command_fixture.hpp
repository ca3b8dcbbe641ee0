#pragma once
// The self-extractor's extract command run on an archive filled in memory
// (tests/frontend/stored_archive.hpp), into out/ below the test's folder,
// with standard input read from a file of answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "frontend/extract_command.hpp"
#include "tests/frontend/console_capture.hpp"
#include "tests/frontend/stored_archive.hpp"

namespace vorn::testing {

class ExtractCommand : public ::testing::Test {
 protected:
  ExtractCommand() {
    options.has_dir = true;
    options.dir = archive.folder.internal("out");
  }

  // Runs the command with `answers` as standard input.
  testing::console_run run(const std::string& answers = "") {
    write_file(archive.folder.path() / "answers", answers);
    EXPECT_NE(std::freopen((archive.folder.path() / "answers").string().c_str(), "r", stdin),
              nullptr);
    return testing::capture_console([&] { return cmd_extract(archive.handle, options); });
  }

  std::filesystem::path out() const { return archive.folder.path() / "out"; }

  // Everything below the test's folder but the archive and the answers,
  // directories marked with a trailing '/' (a link is never one).
  std::set<std::string> tree() const {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(archive.folder.path())) {
      const std::string name = item.path().lexically_relative(archive.folder.path()).generic_string();
      if (name == "archive.bin" || name == "answers") continue;
      names.insert(item.is_directory() && !item.is_symlink() ? name + "/" : name);
    }
    return names;
  }

  testing::stored_archive archive;
  command_options options;
};

}  // namespace vorn::testing
