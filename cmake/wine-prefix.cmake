# Tests run under Wine in a prefix of their own inside the build folder. Wine
# takes the ANSI code page from the Unix locale and the encoding of file
# names from its character set: a Simplified Chinese UTF-8 locale, made here
# from Debian's locale sources, gives code page 936 and Chinese file names
# without touching the system's locales. Included by cmake/wine-tests.cmake.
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
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${QUILLMERE_WINE})
set(QUILLMERE_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml=" "LOCPATH=${QUILLMERE_LOCALE_DIR}" "LC_ALL=zh_CN.UTF-8")

# The prefix is made once, before the first test, so that parallel tests do
# not race to create it; the server is stopped after the last:
#   quillmere_add_wine_prefix_fixture(<fixture> ENVIRONMENT <NAME=VALUE>...
#                                     [USER_ENVIRONMENT <NAME=VALUE>...])
# makes the tests <fixture>_prefix and <fixture>_server_stop; ENVIRONMENT is
# that of the fixture's tests (its WINEPREFIX names the prefix).
# USER_ENVIRONMENT goes into the prefix's user environment: Wine hands no
# Unix variable beginning with QT_ to a Windows program (they are meant for
# the host's Qt), but builds every process's environment from that one.
function(quillmere_add_wine_prefix_fixture fixture)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT;USER_ENVIRONMENT")
  add_test(NAME ${fixture}_prefix
           COMMAND sh -c [[
             wine="$1"; shift
             "$wine" wineboot --init || exit 1
             # A crash ends the test with Wine's report, not a dialog waiting for a click.
             "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
               >/dev/null || exit 1
             for variable; do
               "$wine" reg add 'HKCU\Environment' /v "${variable%%=*}" /d "${variable#*=}" /f \
                 >/dev/null || exit 1
             done]] sh ${QUILLMERE_WINE} ${arg_USER_ENVIRONMENT})
  add_test(NAME ${fixture}_server_stop COMMAND sh -c "\"$0\" --kill || true" ${QUILLMERE_WINESERVER})
  set_tests_properties(${fixture}_prefix PROPERTIES FIXTURES_SETUP ${fixture} ENVIRONMENT
                       "${arg_ENVIRONMENT}" TIMEOUT 300)
  set_tests_properties(${fixture}_server_stop PROPERTIES FIXTURES_CLEANUP ${fixture} ENVIRONMENT
                       "${arg_ENVIRONMENT}")
endfunction()
