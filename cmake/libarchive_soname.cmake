# quillmere_libarchive_soname(<variable>): the name the shared libarchive
# found by find_package(LibArchive) is loaded by (libarchive.so.13), for the
# reader that loads it at its first use (modinstall/archive_library_linux.cpp).
function(quillmere_libarchive_soname variable)
  file(REAL_PATH "${LibArchive_LIBRARIES}" library)
  string(REGEX MATCH "libarchive\\.so\\.[0-9]+" soname "${library}")
  if(NOT soname)
    message(FATAL_ERROR "The shared libarchive is needed (found ${library})")
  endif()
  set(${variable} ${soname} PARENT_SCOPE)
endfunction()
