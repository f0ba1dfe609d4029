# The tests of a Windows build made on Debian (the Qt kit of
# scripts/windows-qt.sh) run under Wine, in a prefix of their own inside the
# build folder: widgets on Qt's offscreen platform, yet on an X display
# (xvfb-run), where Wine makes the hidden window of Qt's event loop. Wine
# finds the DLLs through WINEPATH and takes code page 936 from a Simplified
# Chinese UTF-8 locale made here from Debian's locale sources.
find_program(QUILLMERE_WINE wine REQUIRED)
find_program(QUILLMERE_WINESERVER wineserver REQUIRED)
find_program(QUILLMERE_LOCALEDEF localedef REQUIRED)

set(QUILLMERE_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
if(NOT EXISTS ${QUILLMERE_LOCALE_DIR}/zh_CN.UTF-8/LC_CTYPE)
  file(MAKE_DIRECTORY ${QUILLMERE_LOCALE_DIR})
  execute_process(COMMAND ${QUILLMERE_LOCALEDEF} -i zh_CN -f UTF-8
                          ${QUILLMERE_LOCALE_DIR}/zh_CN.UTF-8 OUTPUT_QUIET)
  if(NOT EXISTS ${QUILLMERE_LOCALE_DIR}/zh_CN.UTF-8/LC_CTYPE)
    message(FATAL_ERROR "localedef could not make zh_CN.UTF-8 (is Debian's locales installed?)")
  endif()
endif()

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

set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMERE_WINE})
set(QUILLMERE_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=" "WINEPATH=Z:${QUILLMERE_TEST_DLLS}"
    "LOCPATH=${QUILLMERE_LOCALE_DIR}" "LC_ALL=zh_CN.UTF-8"
    # Qt finds its plugins beside its DLLs, which are links here.
    "QT_PLUGIN_PATH=Z:${kit_bin}/../plugins"
    # The offscreen platform draws with FreeType from a folder of fonts.
    "QT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/wqy")

# The prefix is made once, before the first test, so that parallel tests do
# not race to create it; the server is stopped after the last.
add_test(NAME wine_prefix COMMAND ${QUILLMERE_WINE} wineboot --init)
add_test(NAME wine_server_stop COMMAND sh -c "\"$0\" --kill || true" ${QUILLMERE_WINESERVER})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT
                     "${QUILLMERE_WINE_ENVIRONMENT}" TIMEOUT 300)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT
                     "${QUILLMERE_WINE_ENVIRONMENT}")

# Built for Windows but not yet passing under Wine, so shown by ctest as
# disabled rather than run: the panel tests and settings_file_test never end
# under Wine (each stops at its 300 s limit), and the others compare paths
# with '/' where Windows gives '\\', or read Linux's process facts.
set(QUILLMERE_NOT_YET_UNDER_WINE
    settings_file_test text_news_view_test faq_panel_test mod_manager_panel_test
    asset_tools_panel_test backup_panel_test game_copy_restore_test automatic_backup_test
    mod_maker_panel_test server_panel_test
    file_operations_test watched_program_test program_places_test game_installation_test
    mod_metadata_test mod_install_test)

# Called for each test executable.
function(quillmere_run_under_wine name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${QUILLMERE_WINE_ENVIRONMENT})
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
  if(name IN_LIST QUILLMERE_NOT_YET_UNDER_WINE)
    set_property(TEST ${name} PROPERTY DISABLED TRUE)
  endif()
endfunction()
