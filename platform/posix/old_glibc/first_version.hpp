#pragma once
// The stub binds every C library function it imports to a version that
// glibc 2.17 already has. A function that a newer glibc added, or gave a
// new version, is defined in the stub itself (the other files of this
// folder), so that the linker never imports the newer one: either from
// system calls, or by calling the function's first version, bound here.
//
// VORN_FIRST_VERSION_OF(local, function) makes every call of `local` in
// this file a call of `function` at the first version of x86-64 glibc.
// The files that use it are compiled without link-time optimisation, which
// would lose the binding.

#define VORN_FIRST_VERSION_OF(local, function) \
  __asm__(".symver " #local ", " #function "@GLIBC_2.2.5")
