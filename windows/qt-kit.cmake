# The configuration of the Qt kit for Windows that scripts/windows-qt.sh
# builds from Debian's qt6-base source, read with `cmake -C`. One setting a
# line, `set(NAME VALUE CACHE TYPE "")`: the script reads them back as
# -DNAME=VALUE, in this order, to name the kit, so a setting changed here
# makes a new kit and the same settings find the kit already made.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(BUILD_WITH_PCH OFF CACHE BOOL "")
# Debian's patches leave pkg-config on when cross-compiling: it would
# find the Linux libraries.
set(FEATURE_pkg_config OFF CACHE BOOL "")
set(FEATURE_androiddeployqt OFF CACHE BOOL "")
# Modules: Core, Gui, Widgets, Network and Test only.
set(FEATURE_sql OFF CACHE BOOL "")
set(FEATURE_dbus OFF CACHE BOOL "")
set(FEATURE_printsupport OFF CACHE BOOL "")
set(FEATURE_concurrent OFF CACHE BOOL "")
set(FEATURE_xml OFF CACHE BOOL "")
set(FEATURE_testlib ON CACHE BOOL "")
# No OpenGL: -DFEATURE_opengl=OFF leaves dynamicgl on, which does not
# compile with MinGW; the input switch turns both off. Direct2D needs it.
set(INPUT_opengl no CACHE STRING "")
set(FEATURE_direct2d OFF CACHE BOOL "")
set(FEATURE_direct2d1_1 OFF CACHE BOOL "")
# QtGui builds the DirectWrite 3 font database only with Direct2D, but the
# windows plugin would still call it: fonts through GDI, as before Qt 6.8.
set(FEATURE_directwrite3 OFF CACHE BOOL "")
set(FEATURE_vulkan OFF CACHE BOOL "")
# Qt's own code page tables serve the program: no ICU on Windows.
set(FEATURE_icu OFF CACHE BOOL "")
# TLS through Windows' own Schannel, nothing to ship beside it.
set(FEATURE_schannel ON CACHE BOOL "")
set(FEATURE_openssl OFF CACHE BOOL "")
set(FEATURE_zstd OFF CACHE BOOL "")
set(FEATURE_brotli OFF CACHE BOOL "")
# What Qt would build and the program does not use: about a tenth of the
# kit's build time, and smaller DLLs to ship.
set(FEATURE_graphicsview OFF CACHE BOOL "")
set(FEATURE_mdiarea OFF CACHE BOOL "")
set(FEATURE_calendarwidget OFF CACHE BOOL "")
set(FEATURE_datetimeedit OFF CACHE BOOL "")
set(FEATURE_wizard OFF CACHE BOOL "")
set(FEATURE_dial OFF CACHE BOOL "")
set(FEATURE_lcdnumber OFF CACHE BOOL "")
set(FEATURE_fontcombobox OFF CACHE BOOL "")
set(FEATURE_fontdialog OFF CACHE BOOL "")
set(FEATURE_colordialog OFF CACHE BOOL "")
set(FEATURE_undoview OFF CACHE BOOL "")
set(FEATURE_undogroup OFF CACHE BOOL "")
set(FEATURE_undostack OFF CACHE BOOL "")
set(FEATURE_undocommand OFF CACHE BOOL "")
set(FEATURE_toolbox OFF CACHE BOOL "")
set(FEATURE_splashscreen OFF CACHE BOOL "")
set(FEATURE_columnview OFF CACHE BOOL "")
set(FEATURE_keysequenceedit OFF CACHE BOOL "")
set(FEATURE_datawidgetmapper OFF CACHE BOOL "")
set(FEATURE_syntaxhighlighter OFF CACHE BOOL "")
set(FEATURE_scroller OFF CACHE BOOL "")
set(FEATURE_gestures OFF CACHE BOOL "")
set(FEATURE_pdf OFF CACHE BOOL "")
set(FEATURE_textodfwriter OFF CACHE BOOL "")
set(FEATURE_textmarkdownreader OFF CACHE BOOL "")
set(FEATURE_textmarkdownwriter OFF CACHE BOOL "")
set(FEATURE_movie OFF CACHE BOOL "")
set(FEATURE_systemtrayicon OFF CACHE BOOL "")
set(FEATURE_localserver OFF CACHE BOOL "")
set(FEATURE_udpsocket OFF CACHE BOOL "")
set(FEATURE_dtls OFF CACHE BOOL "")
set(FEATURE_dnslookup OFF CACHE BOOL "")
set(FEATURE_networkdiskcache OFF CACHE BOOL "")
set(FEATURE_ocsp OFF CACHE BOOL "")
set(FEATURE_sharedmemory OFF CACHE BOOL "")
set(FEATURE_systemsemaphore OFF CACHE BOOL "")
set(FEATURE_mimetype OFF CACHE BOOL "")
set(FEATURE_xmlstream OFF CACHE BOOL "")
set(FEATURE_xmlstreamreader OFF CACHE BOOL "")
set(FEATURE_xmlstreamwriter OFF CACHE BOOL "")
# Pictures: PNG, and the JPEG and GIF of news pages. FreeType stays: the
# offscreen platform draws with it on Windows.
set(FEATURE_png ON CACHE BOOL "")
set(FEATURE_jpeg ON CACHE BOOL "")
set(FEATURE_gif ON CACHE BOOL "")
set(FEATURE_ico OFF CACHE BOOL "")
# The third-party libraries are Qt's bundled copies, built into the Qt
# DLLs, so no other DLL has to be shipped (mingw's zlib is not taken).
set(FEATURE_system_zlib OFF CACHE BOOL "")
set(FEATURE_system_png OFF CACHE BOOL "")
set(FEATURE_system_jpeg OFF CACHE BOOL "")
set(FEATURE_system_freetype OFF CACHE BOOL "")
set(FEATURE_system_harfbuzz OFF CACHE BOOL "")
set(FEATURE_system_pcre2 OFF CACHE BOOL "")
set(FEATURE_system_doubleconversion OFF CACHE BOOL "")
set(FEATURE_system_libb2 OFF CACHE BOOL "")
set(FEATURE_system_md4c OFF CACHE BOOL "")
