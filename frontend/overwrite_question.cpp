#include "frontend/overwrite_question.hpp"

#include <cstdio>

#include "archive/console_name.hpp"
#include "platform/print.hpp"

namespace vorn {

// Unbuffered, so that reading a line takes no more of the input than it.
overwrite_question::overwrite_question(bool yes_all) : answer_(yes_all ? 'a' : 'y') {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
}

bool overwrite_question::allows_overwrite(const std::string& entry_path) {
  if (answer_ == 'a') return true;
  const std::string shown = console_name(entry_path);
  for (;;) {
    print_to(stdout, "\nOverwrite file %s ? (y/n/a) ", shown.c_str());
    std::fflush(stdout);
    const int typed = read_answer();
    if (typed == EOF) {
      answer_ = 'n';
      return false;
    }
    answer_ = (typed >= 'A' && typed <= 'Z') ? static_cast<char>(typed - 'A' + 'a')
                                             : static_cast<char>(typed);
    if (answer_ == 'y' || answer_ == 'a') return true;
    if (answer_ == 'n') return false;
  }
}

int overwrite_question::read_answer() {
  if (input_ended_) return EOF;
  const int first = std::getchar();
  if (first == EOF) {
    input_ended_ = true;
    return EOF;
  }
  // The rest of the typed line is no answer to the next question.
  for (int c = first; c != '\n';) {
    c = std::getchar();
    if (c == EOF) {
      input_ended_ = true;
      break;
    }
  }
  return first;
}

}  // namespace vorn
