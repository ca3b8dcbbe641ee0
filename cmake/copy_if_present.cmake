# cmake -DSOURCE=... -DDESTINATION=... -P copy_if_present.cmake
# Copies SOURCE to DESTINATION when SOURCE exists, for a file that another
# build may or may not have made yet.
if(EXISTS "${SOURCE}")
  get_filename_component(directory "${DESTINATION}" DIRECTORY)
  file(MAKE_DIRECTORY "${directory}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
endif()
