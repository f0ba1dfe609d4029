#include "platform/files/hidden_entry.h"

#include <windows.h>

namespace files::native {

// A system entry (desktop.ini, a thumbnail cache) is no more the user's than
// a hidden one, so neither counts as a MOD, a backup or a tool.
bool isHiddenOrSystem(const std::filesystem::path& entry) {
    const DWORD attributes = ::GetFileAttributesW(entry.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

} // namespace files::native
