/*
 * Symbolic links through std::filesystem's non-throwing calls; an error comes back as false.
 */
#include "platform/files/link_entry.h"

#include <system_error>

namespace fs = std::filesystem;

namespace files::native {

bool isLink(const fs::path& entry) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(entry, ec));
}

bool removeLink(const fs::path& link) {
    std::error_code ec;
    // Checked first, so a plain file or folder is never removed here.
    return isLink(link) && fs::remove(link, ec);
}

bool copyLink(const fs::path& link, const fs::path& to) {
    std::error_code ec;
    fs::copy_symlink(link, to, ec);
    return !ec;
}

} // namespace files::native
