#pragma once

// Whether the file system keeps an entry out of sight, the one rule behind
// every listing and file test of the program. Plain C++ so that the Windows
// version builds and is tested on its own.

#include <filesystem>

namespace files::native {

// On Windows, an entry with the hidden or the system attribute (false when
// its attributes cannot be read); elsewhere, one whose name starts with ".".
bool isHiddenOrSystem(const std::filesystem::path& entry);

} // namespace files::native
