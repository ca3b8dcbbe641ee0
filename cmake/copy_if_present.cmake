# cmake -DSOURCE=... -DDESTINATION=... [-DINTO_EXISTING_DIRECTORY=ON] -P copy_if_present.cmake
# Copies SOURCE to DESTINATION when SOURCE exists, for a file that another
# build may or may not have made yet. With INTO_EXISTING_DIRECTORY, only
# where DESTINATION's directory exists already: for a build that may or may
# not be there to take it.
if(NOT EXISTS "${SOURCE}")
  return()
endif()
get_filename_component(directory "${DESTINATION}" DIRECTORY)
if(INTO_EXISTING_DIRECTORY AND NOT IS_DIRECTORY "${directory}")
  return()
endif()
file(MAKE_DIRECTORY "${directory}")
file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
