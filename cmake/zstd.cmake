# zstd, the library method 7 stands on. What writes archives links the whole
# library: natively Debian's build of it (libzstd-dev), for Windows, which
# Debian has no build for, one made here from Debian's source package. The
# stubs link a decoder made here from the same source with the library's own
# size switches (lib/README.md of the source: no legacy formats, one Huffman
# and one sequence decoder, no inlining, no error strings, no assembly).
# scripts/install-deps.sh unpacks the source in build/deps/zstd.
set(VORN_ZSTD_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/zstd CACHE PATH
    "Debian's source package of zstd, unpacked (scripts/install-deps.sh)")
if(NOT EXISTS ${VORN_ZSTD_SOURCE}/lib/zstd.h)
  message(FATAL_ERROR "zstd's source is missing in ${VORN_ZSTD_SOURCE}: run scripts/install-deps.sh, "
                      "which unpacks Debian's source package libzstd there")
endif()
set(zstd_lib ${VORN_ZSTD_SOURCE}/lib)
file(GLOB zstd_common CONFIGURE_DEPENDS ${zstd_lib}/common/*.c)
file(GLOB zstd_decompress CONFIGURE_DEPENDS ${zstd_lib}/decompress/*.c)

# Switches every build of the source takes: no decoder of legacy formats,
# no multithreading, no tracing hooks, and C instead of the assembly, which
# is written for ELF systems.
set(zstd_switches ZSTD_LEGACY_SUPPORT=0 ZSTD_DISABLE_ASM ZSTD_TRACE=0)

add_library(vorn_zstd_decoder STATIC ${zstd_common} ${zstd_decompress})
target_include_directories(vorn_zstd_decoder SYSTEM PUBLIC ${zstd_lib})
target_compile_definitions(vorn_zstd_decoder PRIVATE ${zstd_switches}
  HUF_FORCE_DECOMPRESS_X1 ZSTD_FORCE_DECOMPRESS_SEQUENCES_SHORT ZSTD_NO_INLINE
  ZSTD_STRIP_ERROR_STRINGS ZSTD_NO_UNUSED_FUNCTIONS DYNAMIC_BMI2=0)
# Clang's -Oz is the like of GCC's -Os (cmake/stub_size.cmake).
target_compile_options(vorn_zstd_decoder PRIVATE -w
  $<${VORN_STUB_SHIPS}:$<IF:$<C_COMPILER_ID:Clang>,-Oz,-Os> -ffunction-sections -fdata-sections>)
if(NOT WIN32)
  # No exception passes through the decoder (it calls nothing of ours), so
  # its functions need no unwind tables.
  target_compile_options(vorn_zstd_decoder PRIVATE
    $<${VORN_STUB_SHIPS}:-fno-pie -fno-asynchronous-unwind-tables -fno-unwind-tables>)
elseif(VORN_STUB_LTO)
  # The Windows linker keeps every function of an object it takes (their
  # unwind data refer to them); optimised with the stub, the library's
  # functions that the stub never calls are dropped.
  set_target_properties(vorn_zstd_decoder PROPERTIES
    INTERPROCEDURAL_OPTIMIZATION_RELEASE ON INTERPROCEDURAL_OPTIMIZATION_MINSIZEREL ON)
endif()

if(WIN32)
  file(GLOB zstd_compress CONFIGURE_DEPENDS ${zstd_lib}/compress/*.c)
  file(GLOB zstd_dictionary_builder CONFIGURE_DEPENDS ${zstd_lib}/dictBuilder/*.c)
  add_library(vorn_zstd STATIC ${zstd_common} ${zstd_decompress} ${zstd_compress}
                               ${zstd_dictionary_builder})
  target_include_directories(vorn_zstd SYSTEM PUBLIC ${zstd_lib})
  target_compile_definitions(vorn_zstd PRIVATE ${zstd_switches})
  target_compile_options(vorn_zstd PRIVATE -w -O3)
else()
  find_path(VORN_ZSTD_INCLUDE zdict.h)
  find_library(VORN_ZSTD_LIBRARY zstd)
  if(NOT VORN_ZSTD_INCLUDE OR NOT VORN_ZSTD_LIBRARY)
    message(FATAL_ERROR "zstd is missing, which vorn encodes with: install libzstd-dev")
  endif()
  add_library(vorn_zstd INTERFACE)
  target_include_directories(vorn_zstd SYSTEM INTERFACE ${VORN_ZSTD_INCLUDE})
  target_link_libraries(vorn_zstd INTERFACE ${VORN_ZSTD_LIBRARY})
endif()
