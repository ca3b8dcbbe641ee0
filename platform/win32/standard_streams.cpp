/*
 * Reports whether standard output is a terminal and hands out the standard descriptors switched to
 * binary mode.
 */
#include "platform/standard_streams.hpp"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace vorn {

bool standard_output_is_terminal() { return ::_isatty(::_fileno(stdout)) != 0; }

int binary_standard_input() {
  const int descriptor = ::_fileno(stdin);
  ::_setmode(descriptor, _O_BINARY);
  return descriptor;
}

int binary_standard_output() {
  // What is still buffered was printed as text, so it must leave before translation stops.
  std::fflush(stdout);
  const int descriptor = ::_fileno(stdout);
  ::_setmode(descriptor, _O_BINARY);
  return descriptor;
}

}  // namespace vorn
