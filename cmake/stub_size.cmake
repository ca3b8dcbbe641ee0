# The self-extractor stub travels inside every archive it makes, so it ships
# small. It is built from its own copy of the library and frontend objects:
# optimised for size, except in the files where decoding spends its time,
# optimised across files at link time, stripped, and linked against nothing
# but the C runtime. The size flags apply to the build types that ship
# (Release, MinSizeRel); the others keep their usual flags for debugging.
# The test stub_size (tests/CMakeLists.txt) holds the result to its limit.

# Where extraction and testing spend their time: optimised for speed, as in
# the library the tests and benchmarks link.
set(VORN_STUB_HOT_SOURCES
  codec/crc32.cpp
  codec/vor_decoder.cpp)

set(VORN_STUB_SHIPS $<CONFIG:Release,MinSizeRel>)

# The most a shipped stub may weigh, on every platform.
set(VORN_STUB_SIZE_LIMIT 196608)

# The oldest glibc the Linux stub runs with: its imports carry no newer
# symbol version (platform/posix/old_glibc/ says how).
set(VORN_STUB_GLIBC_BASELINE 2.17)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$"
   AND NOT VORN_SANITIZE AND NOT VORN_FUZZ)
  set(portable_default ON)
else()
  # The sanitizers' runtimes wrap the same functions.
  set(portable_default OFF)
endif()
option(VORN_STUB_PORTABLE "Build the Linux stub for glibc ${VORN_STUB_GLIBC_BASELINE} and later"
       ${portable_default})

include(CheckIPOSupported)
check_ipo_supported(RESULT VORN_STUB_LTO LANGUAGES CXX)

# Gives the stub executable `stub` and its library `library` their flags.
function(vorn_stub_size stub library)
  foreach(target ${stub} ${library})
    # Clang's -Os keeps more speed than GCC's; its -Oz is the like of GCC's -Os.
    target_compile_options(${target} PRIVATE
      $<${VORN_STUB_SHIPS}:$<IF:$<CXX_COMPILER_ID:Clang>,-Oz,-Os> -fno-rtti>)
    if(VORN_STUB_LTO AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # Clang's default for link-time optimisation is the thin kind, which
      # optimises each object apart and leaves the stub some 8 KiB larger.
      target_compile_options(${target} PRIVATE $<${VORN_STUB_SHIPS}:-flto=full>)
      target_link_options(${target} PRIVATE $<${VORN_STUB_SHIPS}:-flto=full>)
    elseif(VORN_STUB_LTO)
      set_target_properties(${target} PROPERTIES
        INTERPROCEDURAL_OPTIMIZATION_RELEASE ON INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
    endif()
    if(NOT WIN32)
      # Sections per function and per object, so that the linker can drop
      # what is never used (the Windows linker keeps every function that has
      # unwind data, and puts zero-filled objects of their own sections into
      # the file). Position-dependent code: no relocations for the loader.
      target_compile_options(${target} PRIVATE
        $<${VORN_STUB_SHIPS}:-ffunction-sections -fdata-sections -fno-pie>)
    endif()
  endforeach()
  # Compiled by the stub's library only, so no other target sees this.
  list(TRANSFORM VORN_STUB_HOT_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE hot)
  set_source_files_properties(${hot} PROPERTIES COMPILE_OPTIONS $<${VORN_STUB_SHIPS}:-O3>)

  target_link_options(${stub} PRIVATE $<${VORN_STUB_SHIPS}:-s -Wl,--gc-sections>)
  if(WIN32 AND VORN_STUB_LTO)
    # mingw-w64's GCC 12 fails inside its link-time optimiser (an internal
    # error in binds_to_current_def_p) where it splits the program into
    # partitions; the stub is small enough to optimise as one.
    target_link_options(${stub} PRIVATE $<${VORN_STUB_SHIPS}:-flto-partition=one>)
  endif()
  if(NOT WIN32)
    # The C++ runtime linked in, so that only the C library and the
    # unwinder are loaded (the Windows toolchain file links every program
    # statically already). The unwinder is the system's libgcc_s, which every
    # glibc system has: some 24 KiB less than linking it in, and it needs no
    # function of a newer glibc. Code and read-only data share one segment,
    # which saves two pages of padding.
    target_link_options(${stub} PRIVATE -static-libstdc++ -shared-libgcc
      $<${VORN_STUB_SHIPS}:-no-pie -Wl,-z,noseparate-code>)
  endif()
  if(VORN_STUB_PORTABLE)
    file(GLOB old_glibc CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/posix/old_glibc/*.cpp)
    target_sources(${stub} PRIVATE ${old_glibc})
    # Their symbol versions must reach the linker as written.
    set_source_files_properties(${old_glibc} PROPERTIES COMPILE_OPTIONS -fno-lto)
    # Before glibc 2.34 the thread functions are libpthread's.
    target_link_options(${stub} PRIVATE
      -Wl,--wrap=__libc_start_main,--wrap=pthread_create,--wrap=pthread_join,--wrap=pthread_sigmask
      -Wl,--push-state,--no-as-needed,-l:libpthread.so.0,--pop-state)
  endif()
endfunction()
