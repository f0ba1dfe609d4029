/*
 * Lists a folder with readdir and takes each entry's kind from d_type, falling back to a stat
 * relative to the open directory only for links and unknown types. The directory is closed before
 * the list is returned.
 */
#include "platform/files/folder_reader.h"

#include <dirent.h>
#include <sys/stat.h>

namespace files::native {

namespace {

std::optional<EntryKind> kindOfStat(int dirFd, const char* name) {
    struct stat status {};
    // Flags 0 follows a link, so the kind is its target's; a dangling link fails here and is
    // dropped.
    if (::fstatat(dirFd, name, &status, 0) != 0)
        return std::nullopt; // a link that leads nowhere
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<FolderEntry>> readFolder(const std::filesystem::path& folder,
                                                   Sight /*sight*/) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        std::optional<EntryKind> kind;
        switch (entry->d_type) {
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_LNK:
        case DT_UNKNOWN: // some file systems leave the type to a stat
            kind = kindOfStat(::dirfd(dir), entry->d_name);
            break;
        // Sockets, devices and pipes get no kind and are skipped.
        default:
            break;
        }
        if (kind)
            entries.push_back({entry->d_name, *kind});
    }
    ::closedir(dir);
    return entries;
}

} // namespace files::native
