#pragma once

// Links seen as links: a symbolic link, and on Windows a junction or any
// other name-surrogate reparse point. MinGW's std::filesystem cannot tell
// them (its lstat is stat), so every tree walk of the program asks here and
// never descends into what a link leads to. Plain C++ so that the Windows
// version builds and is tested on its own.

#include <filesystem>

namespace files::native {

// The entry itself is a link (false when it does not exist).
bool isLink(const std::filesystem::path& entry);
// Removes the link, never what it leads to.
bool removeLink(const std::filesystem::path& link);
// Makes `to` a link of the same kind leading where `link` leads.
bool copyLink(const std::filesystem::path& link, const std::filesystem::path& to);

} // namespace files::native
