#pragma once
// A JSON document written as it goes, for vorn list --json: two spaces a
// level, or a container on one line where asked (one entry a line).
//
// JSON text is Unicode; a name read from an archive may be any bytes. Valid
// UTF-8 is written as it is, quotes, backslashes and control characters
// escaped. Each byte that begins no valid sequence is written as the escape
// of U+DC00 plus the byte ("\udcff" for 0xFF): the document stays valid
// JSON, two names that differ still differ, and the bytes can be had back
// exactly, as Python's "surrogateescape" error handler gives them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// `text` quoted and escaped.
std::string json_string(std::string_view text);

class json_writer {
 public:
  enum class layout : std::uint8_t { lines, one_line };

  void begin_object(layout form = layout::lines);
  void end_object();
  void begin_array(layout form = layout::lines);
  void end_array();
  // The name of the next member of an object.
  json_writer& key(std::string_view name);
  void string(std::string_view text);
  void number(std::int64_t value);
  void boolean(bool value);

  // The document so far; complete, with a newline, once the outermost
  // container is closed.
  const std::string& text() const { return text_; }

 private:
  struct level {
    layout form;
    bool empty = true;
  };
  // What goes before a value or a key: the comma and the line break.
  void start_element();
  void open(char bracket, layout form);
  void close(char bracket);

  std::string text_;
  std::vector<level> levels_;
  bool after_key_ = false;
};

}  // namespace vorn
