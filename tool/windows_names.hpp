#pragma once
// Names a Windows self-extractor cannot create. Its stub refuses a path
// whose components Windows reserves (device names such as "aux.h", names
// ending in a dot or a space) or that hold < > : " | ? * or a control
// character, and a name that is no valid UTF-8, which has no UTF-16 form
// for the system's calls. Every other character reaches the system as it
// is, whatever the machine's code page.

#include <string>

namespace vorn {

// Why a Windows self-extractor cannot create a file or directory named
// `component` (one path component, UTF-8); empty when it can.
std::string windows_refusal(const std::string& component);

}  // namespace vorn
