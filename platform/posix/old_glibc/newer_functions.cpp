// The C library functions that the stub and its static C++ runtime call
// and that glibc 2.17 does not have at the version a newer glibc links:
// each is defined here, with what the newer glibc does, from system calls
// or from the function's first version (see first_version.hpp).

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstddef>

#include "platform/posix/old_glibc/first_version.hpp"

extern "C" {

// Threads moved into libc.so.6 in glibc 2.34 and got a new version there;
// before, they were libpthread.so.0's, which the stub therefore loads too.
// The linker sends every call here (--wrap, as for __libc_start_main).
int glibc_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                         void* (*run)(void*), void* argument);
int glibc_pthread_join(pthread_t thread, void** result);
int glibc_pthread_sigmask(int how, const sigset_t* set, sigset_t* previous);
VORN_FIRST_VERSION_OF(glibc_pthread_create, pthread_create);
VORN_FIRST_VERSION_OF(glibc_pthread_join, pthread_join);
VORN_FIRST_VERSION_OF(glibc_pthread_sigmask, pthread_sigmask);

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*run)(void*), void* argument) {
  return glibc_pthread_create(thread, attributes, run, argument);
}

int __wrap_pthread_join(pthread_t thread, void** result) {
  return glibc_pthread_join(thread, result);
}

int __wrap_pthread_sigmask(int how, const sigset_t* set, sigset_t* previous) {
  return glibc_pthread_sigmask(how, set, previous);
}

// Read by the C++ runtime (glibc 2.32) to skip atomic operations while a
// process has one thread. Never set: the runtime then always takes the
// thread-safe way, which older glibc gave it as well.
char __libc_single_threaded = 0;

// Real functions since glibc 2.33; before, inline calls of __fxstat,
// __lxstat and __fxstatat. The x86-64 kernel fills glibc's struct stat as it stands.
int fstat(int descriptor, struct stat* status) noexcept {
  return static_cast<int>(syscall(SYS_fstat, descriptor, status));
}

int lstat(const char* path, struct stat* status) noexcept {
  return static_cast<int>(syscall(SYS_lstat, path, status));
}

int fstatat(int directory, const char* path, struct stat* status, int flags) noexcept {
  return static_cast<int>(syscall(SYS_newfstatat, directory, path, status, flags));
}

// glibc 2.28. A kernel before 4.11 has no statx: as glibc does there, the
// status comes from fstatat, without the birth time.
int statx(int directory, const char* path, int flags, unsigned int mask,
          struct statx* status) noexcept {
  if (syscall(SYS_statx, directory, path, flags, mask, status) == 0) return 0;
  if (errno != ENOSYS) return -1;
  constexpr int fstatat_flags = AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH | AT_NO_AUTOMOUNT;
  struct stat native;
  if (syscall(SYS_newfstatat, directory, path, &native, flags & fstatat_flags) != 0) return -1;
  *status = {};
  status->stx_mask = STATX_BASIC_STATS;
  status->stx_blksize = static_cast<__u32>(native.st_blksize);
  status->stx_nlink = static_cast<__u32>(native.st_nlink);
  status->stx_uid = native.st_uid;
  status->stx_gid = native.st_gid;
  status->stx_mode = static_cast<__u16>(native.st_mode);
  status->stx_ino = native.st_ino;
  status->stx_size = static_cast<__u64>(native.st_size);
  status->stx_blocks = static_cast<__u64>(native.st_blocks);
  status->stx_atime = {native.st_atim.tv_sec, static_cast<__u32>(native.st_atim.tv_nsec), 0};
  status->stx_mtime = {native.st_mtim.tv_sec, static_cast<__u32>(native.st_mtim.tv_nsec), 0};
  status->stx_ctime = {native.st_ctim.tv_sec, static_cast<__u32>(native.st_ctim.tv_nsec), 0};
  status->stx_rdev_major = major(native.st_rdev);
  status->stx_rdev_minor = minor(native.st_rdev);
  status->stx_dev_major = major(native.st_dev);
  status->stx_dev_minor = minor(native.st_dev);
  return 0;
}

// glibc 2.25. A kernel before 3.17 has no getrandom: it fails there with
// ENOSYS, as glibc's does.
int getentropy(void* buffer, std::size_t length) {
  if (length > 256) {
    errno = EIO;
    return -1;
  }
  auto* next = static_cast<unsigned char*>(buffer);
  std::size_t left = length;
  while (left > 0) {
    const long got = syscall(SYS_getrandom, next, left, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    next += got;
    left -= static_cast<std::size_t>(got);
  }
  return 0;
}

}  // extern "C"
