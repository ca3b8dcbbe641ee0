#pragma once
// Result codes: every library operation, from the codecs up, reports its
// outcome as one of these small integers. Their messages are the archive
// layer's (archive/result_code.hpp).

namespace vorn {

inline constexpr int OK = 0;
inline constexpr int ERR_PERMISSION = 1;
inline constexpr int ERR_CORRUPT = 2;
inline constexpr int ERR_NO_SPACE = 3;
inline constexpr int ERR_BUFFER_SMALL = 4;
inline constexpr int ERR_CANT_WRITE = 5;
inline constexpr int ERR_CRC = 6;
inline constexpr int ERR_DISK_FULL = 7;
inline constexpr int ERR_INVALID_HANDLE = 8;
inline constexpr int ERR_NOT_FOUND = 9;
inline constexpr int ERR_INVALID_PARAM = 10;
inline constexpr int ERR_NO_MORE_FILES = 11;
inline constexpr int ERR_NO_MEMORY = 12;
inline constexpr int ERR_NOT_SUPPORTED = 13;
inline constexpr int ERR_UNKNOWN = 14;
inline constexpr int ERR_NOT_VORN_SFX = 15;
inline constexpr int ERR_DIR_IN_WAY = 16;
inline constexpr int ERR_BAD_STUB = 17;

inline constexpr int RESULT_CODE_COUNT = 18;

}  // namespace vorn
