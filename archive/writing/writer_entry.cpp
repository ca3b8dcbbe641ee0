/*
 * Builds entry descriptions without checking them. The makers set a path and a time, then add the
 * bytes, the source file or the flag that tells the kind, and the setters hand back the entry
 * itself so that calls chain. What cannot be stored is refused later, by validate_entry or the
 * writer.
 */
#include "archive/writing/writer_entry.hpp"

#include <utility>

namespace vorn {
namespace {

writer_entry entry_named(std::string path, std::int32_t mtime) {
  writer_entry entry;
  entry.path = std::move(path);
  entry.mtime = mtime;
  return entry;
}

}  // namespace

// Like the other setters, returns a reference even when called on a temporary, so a chain's result
// must be copied or used within the same expression; a reference kept to it would dangle.
writer_entry& writer_entry::with_ctime(std::int32_t time) {
  ctime = time;
  return *this;
}

writer_entry& writer_entry::with_atime(std::int32_t time) {
  atime = time;
  return *this;
}

writer_entry& writer_entry::with_attributes(std::uint32_t bits) {
  attributes = bits;
  return *this;
}

writer_entry& writer_entry::with_permissions(std::uint16_t bits) {
  permissions = bits;
  return *this;
}

writer_entry& writer_entry::with_text(std::string value) {
  text = std::move(value);
  return *this;
}

writer_entry& writer_entry::with_method(method_policy policy) {
  method = policy;
  return *this;
}

writer_entry file_entry(std::string path, std::string bytes, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.bytes = std::move(bytes);
  return entry;
}

writer_entry source_entry(std::string path, std::string source_file, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.source_file = std::move(source_file);
  return entry;
}

writer_entry directory_entry(std::string path, std::int32_t mtime) {
  writer_entry entry = entry_named(std::move(path), mtime);
  entry.is_dir = true;
  return entry;
}

writer_entry link_entry(std::string path, std::string target, std::int32_t mtime) {
  writer_entry entry = file_entry(std::move(path), std::move(target), mtime);
  entry.is_link = true;
  return entry;
}

}  // namespace vorn
