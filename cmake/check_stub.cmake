# Checks a built self-extractor stub: no larger than LIMIT bytes, and loading
# nothing but the C runtime. Run as a test (tests/CMakeLists.txt):
#   cmake -DSTUB=<file> -DOBJDUMP=<objdump> -DLIMIT=<bytes> -P check_stub.cmake
# objdump names what the file loads: "NEEDED <name>" in an ELF file's
# dynamic section, "DLL Name: <name>" in a PE file's import table.

file(SIZE ${STUB} size)
message(STATUS "${STUB}: ${size} bytes (limit ${LIMIT})")
if(size GREATER LIMIT)
  message(FATAL_ERROR "the stub is ${size} bytes, more than ${LIMIT}")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${STUB} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${STUB}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+|DLL Name: [^\n]+" loads "${headers}")
if(NOT loads)
  message(FATAL_ERROR "${OBJDUMP} names nothing that ${STUB} loads")
endif()
foreach(load ${loads})
  string(REGEX REPLACE "^(NEEDED +|DLL Name: )" "" library "${load}")
  string(TOLOWER "${library}" library)
  message(STATUS "loads ${library}")
  # glibc's own libraries, or the Windows kernel and C runtime.
  if(NOT library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|ld-linux[-a-z0-9_]*\\.so\\.[0-9]+|kernel32\\.dll|msvcrt\\.dll)$")
    message(FATAL_ERROR "the stub loads ${library}, which is not the C runtime")
  endif()
endforeach()
