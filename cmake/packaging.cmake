# What an installation holds besides the programs (tool/CMakeLists.txt
# installs vorn and the stubs), and the packages CPack makes of it:
# `cpack -G DEB` in a native build directory, `cpack -G ZIP` in a Windows one.

set(VORN_PACKAGE_MAINTAINER "The VORN developers <vorn@example.org>" CACHE STRING
    "Who answers for the Debian package, as \"Name <address>\"")

if(WIN32)
  install(FILES LICENSE DESTINATION .)
else()
  include(cmake/debian_documents.cmake)
endif()
if(VORN_TOOL AND NOT WIN32)
  vorn_install_gzipped(${PROJECT_SOURCE_DIR}/doc/vorn.1 ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES completion/vorn.bash RENAME vorn
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES completion/_vorn DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VENDOR "The VORN developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console self-extractors for Linux and Windows, and their archiver")
# Lines of Debian's length at most (80 columns); CPack indents them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "vorn makes self-extractors (a small stub program with an archive appended)\n"
  "for Linux and Windows, and plain archives, and lists, tests and extracts\n"
  "both. The Linux stub runs on any x86-64 Linux with glibc 2.17 or later.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)  # the programs built here; the stubs are stripped already
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The C library and the unwinder, at the versions the programs were built against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
