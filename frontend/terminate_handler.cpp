// The handler the runtime calls when an exception escapes, in a form that
// keeps the C++ runtime's name demangler out of the self-extractor.
//
// libstdc++ installs __gnu_cxx::__verbose_terminate_handler as the default
// terminate handler. It prints the demangled type of the exception, and so
// links the whole demangler: about 45 KiB, more than the stub's own code.
// std::set_terminate cannot help, as the default is referenced all the same.
// This file defines the function under that name instead. Linked as an
// object of the executable, it comes before the static C++ runtime, whose
// version (and the demangler behind it) is then never pulled in. It prints
// what the runtime's version prints when it cannot demangle a name: the
// type as the compiler names it, and what() of a standard exception.
//
// Only the stub is built with it; the tests and tools keep the runtime's.

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include "platform/print.hpp"

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  terminating = true;
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    std::fputs("terminate called without an active exception\n", stderr);
    std::abort();
  }
  const char* name = type->name();
  vorn::print_to(stderr, "terminate called after throwing an instance of '%s'\n",
                 name[0] == '*' ? name + 1 : name);
  try {
    throw;
  } catch (const std::exception& error) {
    vorn::print_to(stderr, "  what():  %s\n", error.what());
  } catch (...) {
  }
  std::abort();
}

}  // namespace __gnu_cxx
