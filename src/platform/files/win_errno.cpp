/*
 * Maps a Windows error code to the few errno values the portable file code checks, folding related
 * codes into one value each.
 */
#include "platform/files/win_errno.h"

#include <cerrno>

namespace files::native {

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    // Any other code becomes EIO, so the result is never 0.
    default:
        return EIO;
    }
}

} // namespace files::native
