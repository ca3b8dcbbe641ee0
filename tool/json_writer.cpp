#include "tool/json_writer.hpp"

#include <cstdio>

#include "platform/utf8_characters.hpp"

namespace vorn {

namespace {

constexpr std::size_t INDENT = 2;

void append_escape(std::uint32_t unit, std::string& out) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
  out += escape;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t position = 0; position < text.size();) {
    const text_character character = character_at(text, position);
    const std::uint32_t code = character.code;
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code == '\n') {
      out += "\\n";
    } else if (code == '\t') {
      out += "\\t";
    } else if (code == '\r') {
      out += "\\r";
    } else if (code < 0x20 || is_escaped_byte(code)) {
      append_escape(code, out);
    } else {
      // Copies the whole sequence unchanged, so a character of several bytes is never split.
      out.append(text.substr(position, character.length));
    }
    position += character.length;
  }
  return out + '"';
}

void json_writer::start_element() {
  // The key has already written the comma and indent, so its value follows on the same line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  level& current = levels_.back();
  if (!current.empty) text_ += ',';
  if (current.form == layout::one_line) {
    if (!current.empty) text_ += ' ';
  } else {
    text_ += '\n';
    text_.append(levels_.size() * INDENT, ' ');
  }
  current.empty = false;
}

void json_writer::open(char bracket, layout form) {
  // Comes before the push, because the comma and indent belong to the parent and depend on its
  // depth.
  start_element();
  text_ += bracket;
  // Inside a container on one line, everything is on that line.
  const bool inline_parent = !levels_.empty() && levels_.back().form == layout::one_line;
  levels_.push_back({inline_parent ? layout::one_line : form});
}

void json_writer::close(char bracket) {
  const level closed = levels_.back();
  levels_.pop_back();
  // An empty container closes right after its bracket, as [] or {}. The level is popped first, so
  // the bracket lines up with the line that opened it.
  if (closed.form == layout::lines && !closed.empty) {
    text_ += '\n';
    text_.append(levels_.size() * INDENT, ' ');
  }
  text_ += bracket;
  if (levels_.empty()) text_ += '\n';
}

void json_writer::begin_object(layout form) { open('{', form); }
void json_writer::end_object() { close('}'); }
void json_writer::begin_array(layout form) { open('[', form); }
void json_writer::end_array() { close(']'); }

json_writer& json_writer::key(std::string_view name) {
  start_element();
  text_ += json_string(name) + ": ";
  after_key_ = true;
  return *this;
}

void json_writer::string(std::string_view text) {
  start_element();
  text_ += json_string(text);
}

void json_writer::number(std::int64_t value) {
  start_element();
  text_ += std::to_string(value);
}

void json_writer::boolean(bool value) {
  start_element();
  text_ += value ? "true" : "false";
}

}  // namespace vorn
