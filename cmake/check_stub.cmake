# Checks a built self-extractor stub: no larger than LIMIT bytes, loading
# nothing but the C runtime and, with GLIBC_BASELINE, importing no symbol of
# a glibc version newer than that. Run as a test (tests/CMakeLists.txt):
#   cmake -DSTUB=<file> -DOBJDUMP=<objdump> -DLIMIT=<bytes> [-DGLIBC_BASELINE=<x.y>]
#         -P check_stub.cmake
# objdump names what the file loads: "NEEDED <name>" in an ELF file's
# dynamic section, "DLL Name: <name>" in a PE file's import table; with -T
# it gives every imported symbol's version.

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
  # glibc's own libraries and its unwinder, or the Windows kernel and C runtime.
  if(NOT library MATCHES "^(libc\\.so\\.6|libm\\.so\\.6|libpthread\\.so\\.0|ld-linux[-a-z0-9_]*\\.so\\.[0-9]+|libgcc_s\\.so\\.1|kernel32\\.dll|msvcrt\\.dll)$")
    message(FATAL_ERROR "the stub loads ${library}, which is not the C runtime")
  endif()
endforeach()

if(DEFINED GLIBC_BASELINE)
  execute_process(COMMAND ${OBJDUMP} -T ${STUB} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read the dynamic symbols of ${STUB}")
  endif()
  string(REGEX MATCHALL "[^\n]*GLIBC_[0-9.]+[^\n]*" imports "${symbols}")
  if(NOT imports)
    message(FATAL_ERROR "${OBJDUMP} names no glibc symbol of ${STUB}")
  endif()
  set(highest 0)
  set(too_new "")
  foreach(import ${imports})
    string(REGEX REPLACE ".*GLIBC_([0-9.]+).*" "\\1" version "${import}")
    string(REGEX REPLACE ".* " "" name "${import}")
    if(version VERSION_GREATER highest)
      set(highest ${version})
    endif()
    if(version VERSION_GREATER GLIBC_BASELINE)
      string(APPEND too_new "\n  ${name} (GLIBC_${version})")
    endif()
  endforeach()
  message(STATUS "highest glibc symbol version: GLIBC_${highest} (baseline ${GLIBC_BASELINE})")
  if(too_new)
    message(FATAL_ERROR "the stub needs a glibc newer than ${GLIBC_BASELINE}:${too_new}")
  endif()
endif()
