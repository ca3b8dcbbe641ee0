# Checks that a Windows program carries the manifest that makes it take
# paths past 260 characters. Run as a test (tests/CMakeLists.txt):
#   cmake -DPROGRAM=<file> -P check_manifest.cmake
file(STRINGS ${PROGRAM} declared REGEX "<ws2:longPathAware>true</ws2:longPathAware>")
if(NOT declared)
  message(FATAL_ERROR "${PROGRAM} has no manifest that declares it longPathAware")
endif()
