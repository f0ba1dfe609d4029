#pragma once

// The per-OS rename that never replaces an existing target. Plain C++ so that
// the Windows version builds and is tested on its own; fileops::renamePath
// and fileops::moveFolder reach it through fileops::renameNoReplace.

#include <filesystem>

namespace nativefs {

// 0 on success, otherwise an errno value: EEXIST when the target is taken,
// EXDEV when it lies on another volume.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace nativefs
