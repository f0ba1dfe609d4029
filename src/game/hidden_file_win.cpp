/*
 * Hides a file on Windows by adding the hidden attribute to the ones it already has, and leaves a
 * file that is already hidden untouched.
 */
#include "game/hidden_file.h"

#include <windows.h>

namespace game {

bool hideFile(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        return true;
    return ::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
}

} // namespace game
