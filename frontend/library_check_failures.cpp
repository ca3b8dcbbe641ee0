// What the C++ library's checks throw in the self-extractor.
//
// libstdc++'s containers and strings call std::__throw_length_error and its
// kin (bits/functexcept.h) when a check fails. The runtime defines all of
// them in one object, together with a thrower for every standard exception,
// and std::logic_error and its family keep their message in a copy-on-write
// string: taking that object brings both of the runtime's string
// implementations, some 45 KiB on Windows, where the linker keeps every
// function of an object it takes. This file defines the throwers the
// program calls. Linked as an object of the executable, it comes before the
// static C++ runtime, whose object is then never pulled in (as with
// terminate_handler.cpp). Should new code call another thrower of that
// object, the link fails with "multiple definition" of one of these: add
// that one here.
//
// A failed allocation throws what the runtime throws, so that it is handled
// as everywhere else. The other checks fail only on a fault of the program
// itself (a size past max_size(), a position past the end of a string):
// nothing catches those, and they throw one class of this file, whose what()
// is the runtime's message (for a position, its format) and which the
// terminate handler reports.
//
// Only the stub is built with it; the tests and tools keep the runtime's.

#include <bits/functexcept.h>

#include <exception>
#include <new>

namespace {

class library_check_failed : public std::exception {
 public:
  explicit library_check_failed(const char* message) : message_(message) {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;  // the runtime passes string literals
};

}  // namespace

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_length_error(const char* message) { throw library_check_failed(message); }
void __throw_logic_error(const char* message) { throw library_check_failed(message); }
void __throw_out_of_range_fmt(const char* format, ...) { throw library_check_failed(format); }

}  // namespace std
