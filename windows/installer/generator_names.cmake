# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE): the zip keeps
# the package's name, the installer is named for what it is.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "Quillmere-${CPACK_PACKAGE_VERSION}-win64-setup")
else()
  set(CPACK_PACKAGE_FILE_NAME "Quillmere-${CPACK_PACKAGE_VERSION}-win64")
endif()
