# The documents an installation on Linux holds as Debian's policy asks:
# manual pages and the changelog compressed with gzip -9n (no name, no
# time, so that the same text gives the same bytes), and the licence as
# share/doc/vorn/copyright in Debian's machine-readable format, made from
# LICENSE. The changelog is that of a package of its own (one entry, for
# this version), dated SOURCE_DATE_EPOCH when it is set, else now. Beside
# them, what lintian is to accept of the package, and why.

find_program(VORN_GZIP gzip)
if(NOT VORN_GZIP)
  message(FATAL_ERROR "gzip is missing, which compresses the manual page and the changelog "
                      "that vorn installs")
endif()
set(vorn_documents ${CMAKE_BINARY_DIR}/documents)

# Installs the file `source` (an absolute path) into `destination` as
# its name with .gz added, compressed at build time.
function(vorn_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${vorn_documents}/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${vorn_documents}/${name}
    COMMAND ${VORN_GZIP} -9nf ${vorn_documents}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzipped_${name} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

# LICENSE: a title naming the licence, the copyright notice, then its terms.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE is not the MIT licence with one copyright line, which "
                      "cmake/debian_documents.cmake turns into Debian's copyright file")
endif()
set(copyright_holders ${CMAKE_MATCH_1})
# Debian's name for this text of the MIT licence; in the file's fields every
# line of the text is indented and an empty line is a dot.
set(licence_name Expat)
string(STRIP "${CMAKE_MATCH_2}" licence_terms)
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
file(CONFIGURE OUTPUT ${vorn_documents}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${VORN_PACKAGE_MAINTAINER}

Files: *
Copyright: ${copyright_holders}
License: ${licence_name}
 ${licence_terms}
")
install(FILES ${vorn_documents}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(CONFIGURE OUTPUT ${vorn_documents}/source/changelog @ONLY CONTENT
"${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * Version ${PROJECT_VERSION} of ${PROJECT_NAME}.

 -- ${VORN_PACKAGE_MAINTAINER}  ${changelog_date}
")
vorn_install_gzipped(${vorn_documents}/source/changelog ${CMAKE_INSTALL_DOCDIR})

if(VORN_TOOL)
  # The stub is linked position-dependent on purpose (cmake/stub_size.cmake):
  # the loader has no relocations to make, and the stub is smaller for it.
  # The package installs below /usr.
  file(CONFIGURE OUTPUT ${vorn_documents}/lintian-overrides @ONLY CONTENT
"# The self-extractor stub is position-dependent on purpose, for its size.
${PROJECT_NAME}: hardening-no-pie [usr/${VORN_STUB_INSTALL_DIR}/vornsfx]
")
  install(FILES ${vorn_documents}/lintian-overrides RENAME ${PROJECT_NAME}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
endif()
