/*
 * Lists a folder's direct entries on Windows with one FindFirstFileExW search and its
 * FindNextFileW steps, giving each kept name with its kind, folder or file. "." and ".." are never
 * kept, and under Sight::User neither are hidden or system entries.
 */
#include "platform/files/folder_reader.h"

#include <windows.h>

namespace files::native {

std::optional<std::vector<FolderEntry>> readFolder(const std::filesystem::path& folder,
                                                   Sight sight) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = (folder / L"*").wstring();
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // ERROR_FILE_NOT_FOUND means nothing matched, which is an empty listing; any other error gives
    // nullopt.
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(std::vector<FolderEntry>())
                                                        : std::nullopt;
    std::vector<FolderEntry> entries;
    do {
        const std::wstring name = found.cFileName;
        // Inside do-while, continue jumps to the while condition, so FindNextFileW still advances
        // past the skipped entry.
        if (name == L"." || name == L"..")
            continue;
        // A system entry (desktop.ini, a thumbnail cache) is no more the
        // user's than a hidden one; the game looks at neither attribute.
        if (sight == Sight::User &&
            (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({name, isFolder ? EntryKind::Folder : EntryKind::File});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

} // namespace files::native
