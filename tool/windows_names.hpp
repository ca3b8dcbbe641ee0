#pragma once
// Names a Windows self-extractor cannot create. Its stub refuses a path
// whose components Windows reserves (device names such as "aux.h", names
// ending in a dot or a space) and the system refuses names holding
// < > : " | ? * or a control character. The stub hands every name to the
// system in the Windows code page (932), where a character it lacks
// becomes '?' and the yen sign becomes the backslash, a separator: a name
// that comes out so is refused as well.

#include <string>

namespace vorn {

// Why a Windows self-extractor cannot create a file or directory named
// `component` (one path component, UTF-8); empty when it can.
std::string windows_refusal(const std::string& component);

}  // namespace vorn
