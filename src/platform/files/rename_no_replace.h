#pragma once

// The per-OS rename that never replaces an existing target. Plain C++ so that
// the Windows version builds and is tested on its own; files::renamePath
// and files::moveFolder reach it through files::renameNoReplace.

#include <filesystem>
#include <functional>

namespace files::native {

// 0 on success, otherwise an errno value: EEXIST when the target is taken,
// EXDEV when it lies on another volume.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// A seam for tests of what a second disk does, which not every test machine
// can mount: while set, every rename asks it first, and an errno value it
// answers (EXDEV) is the rename's answer; 0 lets the rename run. Set once,
// before any file work starts; the program never sets it.
using RenameFault =
    std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;
void setRenameFault(RenameFault fault);
// The fault's answer for this rename, 0 when none is set.
int renameFault(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace files::native
