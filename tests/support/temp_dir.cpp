/*
 * Creates a uniquely named directory for a test, deletes it with its contents on destruction, and
 * reads or writes whole fixture files. Both constructors go through unique_directory, so a
 * temp_dir that exists owns a directory it created itself.
 */
#include "tests/support/temp_dir.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vorn::testing {

namespace {

// A directory name unique to this process and call.
std::filesystem::path unique_directory(const std::filesystem::path& base) {
  // Shared by all calls in the process; the atomic step gives concurrent threads different
  // numbers.
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    auto candidate = base / ("vorn-test-" + std::to_string(now) + "-" +
                             std::to_string(counter.fetch_add(1)));
    // Creating is also the test for a free name: false means the directory already exists, and the
    // loop goes on with the next number. Other failures throw.
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
}

}  // namespace

temp_dir::temp_dir() : path_(unique_directory(std::filesystem::temp_directory_path())) {}

temp_dir::temp_dir(const std::filesystem::path& parent) : path_(unique_directory(parent)) {}

temp_dir::~temp_dir() {
  // The error_code overloads report failures here instead of throwing out of the destructor.
  std::error_code ignored;
  // Read-only files and directories must become writable to be removed on Windows.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

// UTF-8 on every system, as the library takes names.
std::string temp_dir::internal(const std::string& name) const {
  // u8string holds char8_t, so its bytes are copied one by one into a plain string.
  const std::u8string top = path_.u8string();
  std::string joined(top.begin(), top.end());
  if (!name.empty()) joined += '/' + name;
  // Replacing byte by byte is sound in UTF-8, where '/' never occurs inside a longer character.
  for (char& c : joined) {
    if (c == '/') c = '\\';
  }
  return joined;
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps Windows from translating line ends, so the bytes come back as stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vorn::testing
