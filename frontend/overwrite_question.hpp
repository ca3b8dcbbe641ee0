#pragma once
// The question asked before an existing file is overwritten. Its answer
// carries over between entries: once it is a, no question is asked again.

#include <string>

namespace vorn {

class overwrite_question {
 public:
  // With `yes_all` the answer starts as a and no question is ever asked.
  explicit overwrite_question(bool yes_all);

  // True to overwrite the file of `entry_path` (UTF-8, the path inside the
  // archive), false to skip the entry. Asks on standard output and reads
  // the answer from standard input; only the first character of a line
  // counts, and any answer but y, n or a asks again. Once standard input is
  // at its end or fails, this and every later question is answered n: a
  // run without input never loops and never overwrites unasked. Nothing is
  // read beyond the answer's line: what follows is left to the next reader
  // of the same input, however much of it has arrived.
  bool allows_overwrite(const std::string& entry_path);

 private:
  // The first character of the next line, or EOF; reads to the line's end.
  int read_answer();

  char answer_;
  bool input_ended_ = false;
};

}  // namespace vorn
