/*
 * Linux steps for replacing a file: a symbolic-link chain followed by hand, a finished file
 * renamed over its target after taking the target's mode, and a copy that keeps the modification
 * time.
 */
#include "platform/files/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <system_error>

namespace files::native {

namespace fs = std::filesystem;

fs::path finalTarget(const fs::path& path) {
    // As many links as the kernel itself follows before it gives up.
    constexpr int kMostLinks = 40;
    fs::path target = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec)))
            return target;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            return {};
        // A relative link is read against the link's own folder: /a/b/save leading to ../c gives
        // /a/b/../c.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return {};
}

bool replaceKeepingMode(const fs::path& fresh, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        if (::chmod(fresh.c_str(), old.st_mode & 07777) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false; // a mode that cannot be read cannot be kept
    }
    return ::rename(fresh.c_str(), target.c_str()) == 0;
}

int copyFileWithTime(const fs::path& source, const fs::path& target, bool replace) {
    std::error_code ec;
    if (!fs::copy_file(source, target,
                       replace ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec))
        return ec ? ec.value() : EIO;
    const auto time = fs::last_write_time(source, ec);
    if (!ec)
        fs::last_write_time(target, time, ec);
    // A failure to copy the time still reports success, since the content is already in place.
    return 0;
}

} // namespace files::native
