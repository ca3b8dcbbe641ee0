#include "platform/metadata.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fault_injection.hpp"
#include "platform/text.hpp"

namespace vorn {

// fchmod sets the bits as given, whatever the umask.
void set_permissions(file_handle& file, std::uint16_t bits) {
  if (fault_injection::fail_here("fchmod")) return;
  ::fchmod(file.descriptor(), static_cast<mode_t>(bits & PERMISSION_BITS));
}

// One descriptor serves both changes, opened before the bits can take the
// owner's own access away.
void set_directory_metadata(const std::string& path, const std::uint16_t* permissions,
                            const std::int32_t* mtime) {
  const std::string native_path = to_native(path);
  if (fault_injection::fail_here("open", native_path.c_str())) return;
  const int directory =
      ::open(native_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory == -1) return;
  if (permissions != nullptr && !fault_injection::fail_here("fchmod", native_path.c_str())) {
    ::fchmod(directory, static_cast<mode_t>(*permissions & PERMISSION_BITS));
  }
  if (mtime != nullptr && !fault_injection::fail_here("futimens", native_path.c_str())) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = *mtime;
    ::futimens(directory, times);
  }
  ::close(directory);
}

}  // namespace vorn
