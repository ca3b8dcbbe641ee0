// The program's start for every glibc since 2.17.
//
// The start-up object that glibc 2.34 and later link into every program
// calls __libc_start_main at its version GLIBC_2.34, which older C
// libraries lack, and passes no initialiser: since 2.34 the C library runs
// the program's constructors itself, while older ones run only what the
// start-up hands them. The start-up object's call comes here instead, and
// this calls the C library's at its first version with an initialiser that
// runs the constructors, as the start-up of older libraries did. The C
// library takes a given initialiser to mean exactly that, and runs the
// constructors no second time.
//
// The linker sends the start-up object's call here (--wrap, see
// cmake/stub_size.cmake): a definition under the C library's own name would
// take the call of the first version too.

#include "platform/posix/old_glibc/first_version.hpp"

namespace {

using program_entry = int (*)(int argc, char** argv, char** environment);
using initialiser = void (*)(int argc, char** argv, char** environment);

}  // namespace

extern "C" {

int glibc_start_main(program_entry main, int argc, char** argv, program_entry init,
                     void (*fini)(), void (*rtld_fini)(), void* stack_end);
VORN_FIRST_VERSION_OF(glibc_start_main, __libc_start_main);

// The bounds the linker gives the program's table of constructors, and the
// start-up object's .init code.
extern initialiser __init_array_start[];
extern initialiser __init_array_end[];
void _init();

}  // extern "C"

namespace {

int run_constructors(int argc, char** argv, char** environment) {
  _init();
  for (initialiser* next = __init_array_start; next != __init_array_end; ++next) {
    (*next)(argc, argv, environment);
  }
  return 0;
}

}  // namespace

extern "C" int __wrap___libc_start_main(program_entry main, int argc, char** argv, program_entry,
                                 void (*)(), void (*rtld_fini)(), void* stack_end) {
  return glibc_start_main(main, argc, argv, run_constructors, nullptr, rtld_fini, stack_end);
}
