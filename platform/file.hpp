#pragma once
// Files and the file system. Every path is internal UTF-8 with '\' as the
// separator; each call converts it with to_native just before the system call.
// Nothing here prints, throws or makes result codes: each operation reports
// the raw outcome, and errno after a failed open holds the runtime's number
// (2 no such file, 13 access denied, 22 invalid argument, 24 too many files).

#include <cstdint>
#include <string>

namespace vorn {

// The runtime's open flags, share modes and permission bits, by value.
inline constexpr int OPEN_READ_ONLY = 0x0000;
inline constexpr int OPEN_READ_WRITE = 0x0002;
inline constexpr int OPEN_RANDOM = 0x0010;
inline constexpr int OPEN_CREATE = 0x0100;
inline constexpr int OPEN_TRUNCATE = 0x0200;
inline constexpr int OPEN_EXCLUSIVE = 0x0400;  // with OPEN_CREATE: fail if the name exists, never follow a link
inline constexpr int OPEN_BINARY = 0x8000;
inline constexpr int SHARE_DENY_READ_WRITE = 0x10;
inline constexpr int SHARE_DENY_WRITE = 0x20;
inline constexpr int PERMISSION_READ = 0x100;
inline constexpr int PERMISSION_WRITE = 0x080;
inline constexpr int PERMISSION_READ_WRITE = PERMISSION_READ | PERMISSION_WRITE;

// Origins of file_handle::seek, the runtime's values.
inline constexpr int SEEK_FROM_START = 0;
inline constexpr int SEEK_FROM_CURRENT = 1;
inline constexpr int SEEK_FROM_END = 2;

// Mode word bits of file_status, as the Windows runtime reports them.
inline constexpr std::uint16_t MODE_DIRECTORY = 0x4000;
inline constexpr std::uint16_t MODE_REGULAR = 0x8000;
inline constexpr std::uint16_t MODE_WRITABLE = 0x0080;

// The POSIX permission bits an entry may record: read, write and execute
// for the owner, the group and others; never set-id or sticky.
inline constexpr std::uint16_t PERMISSION_BITS = 0777;

// File attribute bits as the archive stores them.
inline constexpr std::uint32_t ATTRIBUTE_READ_ONLY = 0x01;

struct source_status;

struct file_status {
  std::uint16_t mode = 0;
  std::int64_t size = 0;
  std::int32_t mtime = 0;
  std::int32_t atime = 0;  // last access
  // Creation, as Windows keeps it; on POSIX the birth time where the file
  // system records one, else 0.
  std::int32_t ctime = 0;
  bool link = false;  // a symbolic link itself (reported only where links are not followed)
};

class file_handle {
 public:
  file_handle() = default;
  ~file_handle();
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;
  file_handle(file_handle&& other) noexcept;
  file_handle& operator=(file_handle&& other) noexcept;

  // Closes any open descriptor first; on failure the handle stays closed
  // and errno is as the failed call left it.
  bool open(const std::string& path, int open_flags, int share_mode, int permission);
  void close();
  int read(void* buffer, int count);
  // Reads at `position` without using or moving a position of the
  // handle's own, so that several threads may read the one open file at
  // once.
  int read_at(void* buffer, int count, std::int64_t position);
  int write(const void* buffer, int count);
  // origin: SEEK_FROM_START, SEEK_FROM_CURRENT or SEEK_FROM_END.
  std::int64_t seek(std::int64_t offset, int origin);
  // Fills `status` for the open file; 0 or -1. Nothing is flushed.
  int stat(file_status& status);
  // Seeks to `position` and cuts or extends the file there; always true.
  bool set_size(std::int64_t position);
  // Seconds since 1970 UTC; a null pointer leaves that time unchanged.
  void set_times(std::int32_t write_time, const std::int32_t* creation_time,
                 const std::int32_t* access_time);
  // True when the file can grow by `count` bytes on its volume; the file is
  // left as it was, positioned at its end (unchanged for a count of 0). The
  // space may stay reserved past the file's end for the writes that follow,
  // which are to take all of it.
  bool can_extend(std::uint64_t count);
  // True when the system's limit on the size of this process's files
  // (RLIMIT_FSIZE on POSIX; Windows has none) lets a file reach `size`
  // bytes: past it a write would end the process. For data written at once
  // from memory, whose writes prove the room themselves.
  static bool size_allowed(std::uint64_t size);
  // Applies the attribute word, as set_attributes does by path.
  void set_attributes(std::uint32_t attributes);
  // Sets the POSIX permission bits (masked to PERMISSION_BITS) exactly,
  // whatever the umask; Windows keeps none, and there it does nothing.
  void set_permissions(std::uint16_t bits);
  // Writes what the system holds of the file through to its disk, so that
  // it survives a crash; false with errno set when that fails.
  bool flush();
  // Starts writing `count` bytes from `offset` on through to the disk and
  // returns without waiting, so that a flush later has less left to wait
  // for. Only a hint, which reports nothing; where the system has no such
  // call (Windows), it does nothing.
  void start_flush(std::int64_t offset, std::int64_t count);
  int descriptor() const { return descriptor_; }
  bool is_open() const { return descriptor_ != -1; }

 private:
  friend class directory_handle;  // opens files below a held directory
  friend bool open_source_file(const std::string& path, bool follow_links, file_handle& file,
                               source_status& status);

  // The backend's half of can_extend: proves that the file, now `size` bytes
  // long, can take `count` (at least 1) more, then cuts it back to `size`.
  bool try_growth(std::int64_t size, std::uint64_t count);

  int descriptor_ = -1;
};

// 0 when the path exists (status filled), -1 otherwise.
int stat_path(const std::string& path, file_status& status);
// Creates one level; fails when the parent is missing or the path exists,
// with errno in the runtime's numbers.
bool make_directory(const std::string& path);
bool remove_file(const std::string& path);
void set_attributes(const std::string& path, std::uint32_t attributes);
// Raw reads and writes on a descriptor: bytes moved, 0 at the end, -1 on error.
int read_descriptor(int descriptor, void* buffer, unsigned count);
// As file_handle::read_at.
int read_descriptor_at(int descriptor, void* buffer, unsigned count, std::int64_t position);
int write_descriptor(int descriptor, const void* data, unsigned count);

}  // namespace vorn
