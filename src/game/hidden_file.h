#pragma once

// Hides a file the program keeps for itself among the player's files. On
// Linux its name, starting with ".", hides it already; Windows hides by an
// attribute. Plain C++ so that the Windows version builds on its own.

#include <filesystem>

namespace game {

// False when the file could not be hidden.
bool hideFile(const std::filesystem::path& file);

} // namespace game
