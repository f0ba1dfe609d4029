#include "platform/files/rename_no_replace.h"

#include "platform/files/link_entry_win.h"
#include "platform/files/win_errno.h"

#include <cerrno>
#include <windows.h>

namespace files::native {

// Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced, and
// without MOVEFILE_COPY_ALLOWED a move to another volume is refused rather
// than turned into a copy, so the caller decides how to cross volumes.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int fault = renameFault(from, to))
        return fault;
    // A link is renamed only where the system renames the link itself: Wine
    // renames the folder that its Unix links lead to.
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const HANDLE itself = openEntryItself(from, 0);
        if (itself == INVALID_HANDLE_VALUE)
            return EPERM;
        ::CloseHandle(itself);
    }
    if (::MoveFileExW(from.c_str(), to.c_str(), 0))
        return 0;
    return errnoOf(::GetLastError());
}

} // namespace files::native
