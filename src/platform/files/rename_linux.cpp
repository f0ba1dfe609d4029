#include "platform/files/rename_no_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace files::native {

// rename(2) silently replaces an existing file or empty folder; Windows
// refuses. RENAME_NOREPLACE keeps the Windows rule without a race.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int fault = renameFault(from, to))
        return fault;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: check, then rename.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace files::native
