# Cross build for 64-bit Windows with mingw-w64; the programs and tests run
# under Wine through scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model, where installed, gives std::thread and friends,
# which the tests use. The self-extractor stub is built apart with the win32
# model (frontend/CMakeLists.txt), whose runtime needs no thread library.
set(VORN_MINGW_THREADS posix CACHE STRING "Thread model of the mingw-w64 compilers: posix or win32")
find_program(VORN_MINGW_CC NAMES x86_64-w64-mingw32-gcc-${VORN_MINGW_THREADS} x86_64-w64-mingw32-gcc
             REQUIRED)
find_program(VORN_MINGW_CXX NAMES x86_64-w64-mingw32-g++-${VORN_MINGW_THREADS} x86_64-w64-mingw32-g++
             REQUIRED)
set(CMAKE_C_COMPILER ${VORN_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VORN_MINGW_CXX})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: no runtime DLLs to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Every Wine run of this build shares one prefix inside the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
