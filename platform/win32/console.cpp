#include "platform/console.hpp"

#include <cstdio>

#include <io.h>

namespace vorn {

bool standard_error_is_terminal() { return ::_isatty(::_fileno(stderr)) != 0; }

}  // namespace vorn
