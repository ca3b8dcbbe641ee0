// Runs a program as Linux 3.2 would: every system call that came later
// (statx, getrandom, clone3 and the rest, numbered above the last call of
// 3.2, process_vm_writev) fails with ENOSYS, as on a kernel that lacks it.
// The end-to-end tests run the self-extractor so, to show that it gets by
// without them.
//
//   run_as_linux_3_2 PROGRAM [ARGUMENT...]

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr unsigned LAST_CALL_OF_LINUX_3_2 = SYS_process_vm_writev;
constexpr unsigned X32_CALLS = 0x40000000;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: run_as_linux_3_2 PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, X32_CALLS, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, LAST_CALL_OF_LINUX_3_2, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("run_as_linux_3_2: seccomp");
    return 2;
  }
  execv(argv[1], argv + 1);
  std::perror("run_as_linux_3_2: exec");
  return 2;
}
