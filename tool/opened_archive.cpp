#include "tool/opened_archive.hpp"

#include "archive/result_code.hpp"
#include "platform/text.hpp"
#include "tool/report.hpp"

namespace vorn {

opened_archive::opened_archive(const std::string& native_path) {
  const int opened = arc_open(&handle_, from_native(native_path), ARC_READ_ONLY | ARC_DENY_WRITE);
  if (opened == OK) return;
  report_failure(native_path, result_message(opened));
  stub_damaged_ = opened == ERR_BAD_STUB;
}

opened_archive::~opened_archive() {
  if (handle_ != nullptr) arc_close(handle_);
}

}  // namespace vorn
