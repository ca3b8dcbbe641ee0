#include "archive/output_file.hpp"

#include <cerrno>
#include <new>
#include <utility>

#include "platform/print.hpp"
#include "platform/random.hpp"

namespace vorn {
namespace {

constexpr int OUTPUT_OPEN_FLAGS = OPEN_BINARY | OPEN_READ_WRITE | OPEN_CREATE | OPEN_EXCLUSIVE;
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

}  // namespace

temporary_names::temporary_names()
    : number_(system_random()), attempts_left_(TEMPORARY_NAME_ATTEMPTS) {}

// The numbers step by an odd one, so that they differ from each other even
// where the system gives no random numbers.
bool temporary_names::next(std::string& name) {
  if (attempts_left_ == 0) return false;
  --attempts_left_;
  char text[32];
  format_into(text, sizeof text, "vorn~%08x.tmp", static_cast<unsigned>(number_));
  number_ += 0x9E3779B9u;
  name = text;
  return true;
}

output_file::~output_file() { discard(); }

// Opened and registered as partial in one hold, so that no interruption
// finds the file made but not registered.
bool output_file::open_as(std::string name) {
  const interruption_hold hold;
  if (!directory_->open_file(name, file_, OUTPUT_OPEN_FLAGS, SHARE_DENY_READ_WRITE,
                             PERMISSION_READ_WRITE)) {
    return false;
  }
  written_name_ = std::move(name);
  partial_.register_file(*directory_, written_name_, file_);
  return true;
}

bool output_file::open(const directory_handle& directory, std::string name, placement where) {
  discard();
  directory_ = &directory;
  name_ = std::move(name);
  if (where == placement::at_free_name ? open_as(name_) : open_beside(true)) return true;
  directory_ = nullptr;
  return false;
}

bool output_file::open_scratch(const directory_handle& directory) {
  discard();
  directory_ = &directory;
  name_.clear();
  if (open_beside(false)) return true;
  directory_ = nullptr;
  return false;
}

bool output_file::open_beside(bool take_properties) {
  temporary_names names;
  for (std::string name; names.next(name);) {
    if (open_as(std::move(name))) {
      if (take_properties) directory_->copy_properties(name_, file_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  return false;
}

// The rename and the end of the registration come together: an
// interruption finds either the temporary, registered, or the file in place.
bool output_file::commit() {
  // A scratch file has no name to take.
  if (directory_ == nullptr || name_.empty()) return false;
  const interruption_hold hold;
  file_.close();
  if (beside() && !directory_->rename_file(written_name_, name_)) {
    const int error = errno;
    discard();
    errno = error;
    return false;
  }
  partial_.release();
  directory_ = nullptr;
  return true;
}

bool output_file::commit_durably() {
  if (directory_ == nullptr || name_.empty()) return false;
  if (!file_.flush()) {
    const int error = errno;
    discard();
    errno = error;
    return false;
  }
  const directory_handle& directory = *directory_;
  return commit() && directory.flush();
}

// Discarding runs in destructors, also where memory has run out: the file
// goes through the register, which needs none. Only a file the full
// register could not take is removed by its name, which needs its
// conversion; without memory for that it stays, as no exception may leave.
void output_file::discard() {
  if (directory_ == nullptr) return;
  const interruption_hold hold;
  const bool removed = name_removed_ || partial_.remove_now();
  file_.close();
  if (!removed) {
    try {
      directory_->remove_file(written_name_);
    } catch (const std::bad_alloc&) {
    }
  }
  partial_.release();
  name_removed_ = false;
  directory_ = nullptr;
}

// Windows marks the file for deletion, and it goes as it is closed, even
// when the process is ended.
bool output_file::remove_name() {
  if (directory_ == nullptr || !name_.empty() || name_removed_) return false;
  const interruption_hold hold;
  if (!partial_.remove_now()) return false;
  partial_.release();
  name_removed_ = true;
  return true;
}

}  // namespace vorn
