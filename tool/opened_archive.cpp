/*
 * Turns what was typed on the command line into an open archive handle, or into a reported reason
 * and a null handle. A named path is first checked for what it is and then opened; standard input
 * is copied whole to a scratch file, and the handle reads that copy. Both ways sort the library's
 * result alike: a damaged stub is noted and the handle kept, and other failures are put into words
 * by refusal().
 */
#include "tool/opened_archive.hpp"

#include <cerrno>

#include "archive/result_code.hpp"
#include "platform/source_status.hpp"
#include "platform/standard_streams.hpp"
#include "platform/text.hpp"
#include "tool/report.hpp"

namespace vorn {

namespace {

constexpr std::size_t SPOOL_CHUNK = 1 << 16;

}  // namespace

opened_archive::opened_archive(const std::string& typed)
    : name_(typed == "-" ? "standard input" : typed) {
  if (typed == "-") {
    if (spool_standard_input()) open_spooled();
    return;
  }
  const std::string path = readable_path(typed);
  if (!path.empty()) open(path);
}

// A copy whose name could not go at once is removed through the file the
// handle holds, while it is still open.
opened_archive::~opened_archive() {
  // Reset by hand because members are destroyed only after this body, when arc_close would already
  // have closed the file.
  spooled_.reset();
  if (handle_ != nullptr) arc_close(handle_);
}

// Dereferences the handle, so it may be called only when handle() is not null.
bool opened_archive::cut_short(const entry_record& entry) const {
  return data_cut_short(*handle_, entry);
}

std::string opened_archive::readable_path(const std::string& typed) {
  const std::string path = from_native(typed);
  // A path that changes on the way to native form and back would name something other than what
  // was typed, so it is refused before anything is opened.
  if (from_native(to_native(path)) != path) {
    report_cannot("read", typed, "a backslash in the path cannot be read through");
    return {};
  }
  source_status status;
  if (!query_source_status(path, true, status)) {
    file_handle probe;
    // The probe is opened only for the errno it leaves. If it opens after all, there is no such
    // errno, and EACCES is reported instead.
    const bool opened =
        probe.open(path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ);
    report_cannot("read", typed, system_reason(opened ? EACCES : errno));
    return {};
  }
  if (status.kind == source_kind::directory) {
    report_cannot("read", typed, system_reason(EISDIR));
    return {};
  }
  if (status.kind != source_kind::regular) {
    report_cannot("read", typed, "not a regular file, which an archive must be (- reads standard input)");
    return {};
  }
  if (status.size == 0) {
    report_cannot("read", typed, "not an archive: the file is empty");
    return {};
  }
  return path;
}

bool opened_archive::spool_standard_input() {
  scratch_file& spool = spooled_.emplace();
  if (!spool.open()) {
    report_cannot("make a file in", scratch_file::directory_name(), system_reason(errno));
    return false;
  }
  const int input = binary_standard_input();
  std::string buffer(SPOOL_CHUNK, '\0');
  std::uint64_t total = 0;
  for (;;) {
    const int count = read_descriptor(input, buffer.data(), SPOOL_CHUNK);
    if (count < 0) {
      report_cannot("read", name_, system_reason(errno));
      return false;
    }
    if (count == 0) break;
    // A read may return less than a full chunk, so `count` bytes are written, not SPOOL_CHUNK. A
    // short write that leaves errno at zero is reported as a full disk.
    if (spool.file().write(buffer.data(), count) != count) {
      report_cannot("write", to_native(spool.path()), system_reason(errno != 0 ? errno : ENOSPC));
      return false;
    }
    total += static_cast<std::uint64_t>(count);
  }
  if (total == 0) {
    report_cannot("read", name_, "not an archive: there was nothing to read");
    return false;
  }
  return true;
}

// The library reads the copy through the file it was written with, since
// its name may already be gone.
void opened_archive::open_spooled() {
  file_handle& file = spooled_->file();
  const int opened = arc_open_file(&handle_, file, spooled_->path());
  if (opened == ERR_BAD_STUB) {
    report_damaged_stub();
  } else if (opened != OK) {
    report_cannot("read", name_, refusal(file, opened));
  }
}

void opened_archive::open(const std::string& path) {
  const int opened = arc_open(&handle_, path, ARC_READ_ONLY | ARC_DENY_WRITE);
  if (opened == ERR_BAD_STUB) {
    report_damaged_stub();
  } else if (opened != OK) {
    // Opened again only so that refusal() can look at the bytes; if this fails too, refusal() sees
    // that through is_open().
    file_handle file;
    file.open(path, OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE, PERMISSION_READ);
    report_cannot("read", name_, refusal(file, opened));
  }
}

void opened_archive::report_damaged_stub() {
  // handle_ is left as it is, so callers learn of the damage from stub_damaged() and not from a
  // null handle.
  stub_damaged_ = true;
  report_failure(name_, result_reason(ERR_BAD_STUB));
}

std::string opened_archive::refusal(file_handle& file, int code) const {
  if (code == ERR_CORRUPT || code == ERR_NOT_VORN_SFX) {
    // Both codes can come from a truncated archive or from a file that never was one;
    // holds_archive() decides which message fits, and a file that could not be opened gets the
    // second.
    return file.is_open() && holds_archive(file)
               ? "damaged or cut short: its catalogue cannot be read"
               : "no VORN archive found (if it was cut short, its end is missing)";
  }
  if (code == ERR_NOT_SUPPORTED) return "its names are in a code set vorn does not know";
  return result_reason(code);
}

}  // namespace vorn
