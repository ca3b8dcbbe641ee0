#pragma once

#include <optional>
#include <string>

#include "archive/archive.hpp"
#include "tool/scratch_file.hpp"

namespace vorn {

// An archive or self-extractor opened for one of vorn's reading commands,
// closed with the object: a file, or with "-" standard input, copied first
// into a scratch file, since reading an archive means seeking in it. Only
// a regular file is opened: a pipe or a device named as the archive would
// be read as nothing. Whatever stops the opening is reported on standard
// error as it is found, and so is a stub whose CRC-32 does not match, with
// which the catalogue is still there and the command goes on.
class opened_archive {
 public:
  explicit opened_archive(const std::string& typed);
  ~opened_archive();
  opened_archive(const opened_archive&) = delete;
  opened_archive& operator=(const opened_archive&) = delete;

  // Null when the archive could not be opened.
  archive_handle* handle() const { return handle_; }
  bool stub_damaged() const { return stub_damaged_; }
  // The archive as messages and summaries name it.
  const std::string& name() const { return name_; }
  // True when the entry's data run past the end of the archive's bytes,
  // which the catalogue alone does not notice.
  bool cut_short(const entry_record& entry) const;

 private:
  // The path to open (internal form), or empty after reporting why there is none.
  std::string readable_path(const std::string& typed);
  // Copies standard input into spooled_; false after reporting why not.
  bool spool_standard_input();
  void open_spooled();
  void open(const std::string& path);
  // The catalogue is there, but the stub's CRC-32 does not match.
  void report_damaged_stub();
  // What an archive that does not open is, in words; `file` holds its
  // bytes, when they can be read.
  std::string refusal(file_handle& file, int code) const;

  std::string name_;
  std::optional<scratch_file> spooled_;  // its file is the handle's
  archive_handle* handle_ = nullptr;
  bool stub_damaged_ = false;
};

}  // namespace vorn
