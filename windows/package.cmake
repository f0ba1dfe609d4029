# CPack's settings for the Windows package, made from the install tree, which
# is the portable folder (the executable at its top):
#   Quillmere-<version>-win64.zip        ZIP: that folder, as Quillmere-<version>-win64\
#   Quillmere-<version>-win64-setup.exe  NSIS: the installer (installer/NSIS.template.in)
# Included by windows/CMakeLists.txt, and by the installer's test project
# (tests/windows/installer_project), which installs a folder of stand-ins.
set(CPACK_PACKAGE_NAME Quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Quillmere-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES ON)
# The project's installer script in place of CPack's own, and the names of
# the two files.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/installer)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/installer/generator_names.cmake)
include(CPack)
