# The tests of a Windows build made on Debian (the Qt kit of
# scripts/windows-qt.sh) run under Wine, in a prefix of their own inside the
# build folder: widgets on Qt's offscreen platform, yet on an X display
# (xvfb-run), where Wine makes the hidden window of Qt's event loop. Wine
# finds the DLLs through WINEPATH; the prefix and the code page 936 locale
# are cmake/wine-prefix.cmake's.
include(${CMAKE_CURRENT_LIST_DIR}/wine-prefix.cmake)

# The DLLs the tests load (the kit's Qt, libarchive, the MinGW runtime),
# linked into one folder: WINEPATH then names one folder, and no ";" has to
# survive CMake's lists.
get_filename_component(kit_bin "${Qt6_DIR}/../../../bin" ABSOLUTE)
get_filename_component(archive_bin "${LibArchive_LIBRARY}/../../bin" ABSOLUTE)
file(GLOB test_dlls ${kit_bin}/*.dll ${archive_bin}/*.dll)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND test_dlls ${runtime_path})
endforeach()
set(QUILLMERE_TEST_DLLS ${CMAKE_BINARY_DIR}/wine-dlls)
file(MAKE_DIRECTORY ${QUILLMERE_TEST_DLLS})
foreach(dll ${test_dlls})
  get_filename_component(name "${dll}" NAME)
  file(CREATE_LINK "${dll}" "${QUILLMERE_TEST_DLLS}/${name}" SYMBOLIC)
endforeach()

list(APPEND QUILLMERE_WINE_ENVIRONMENT "WINEPATH=Z:${QUILLMERE_TEST_DLLS}")
quillmere_add_wine_prefix_fixture(wine ENVIRONMENT ${QUILLMERE_WINE_ENVIRONMENT} USER_ENVIRONMENT
  # Widgets on the offscreen platform, which draws with FreeType from a folder
  # of fonts; Qt finds its plugins beside its DLLs, which are links here.
  "QT_QPA_PLATFORM=offscreen" "QT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/wqy"
  "QT_PLUGIN_PATH=Z:${kit_bin}/../plugins"
  # Qt Test and qDebug write to the debugger, not stderr, without a console.
  "QT_FORCE_STDERR_LOGGING=1")

# Called for each test executable.
function(quillmere_run_under_wine name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${QUILLMERE_WINE_ENVIRONMENT})
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
endfunction()
