#include "platform/files/replace_file.h"

#include "platform/files/win_errno.h"

#include <string>
#include <windows.h>

namespace files::native {

namespace fs = std::filesystem;

namespace {

// GetFinalPathNameByHandleW answers in the \\?\ form; the ordinary form is
// what every other call and the user know.
fs::path withoutLongPrefix(std::wstring path) {
    if (path.starts_with(LR"(\\?\UNC\)"))
        return LR"(\\)" + path.substr(8);
    if (path.starts_with(LR"(\\?\)") && path.size() >= 7 && path[5] == L':')
        return path.substr(4);
    return path;
}

} // namespace

fs::path finalTarget(const fs::path& path) {
    // Opening follows every link, as a write would; the handle then names
    // the file that was reached.
    const HANDLE file =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Nothing at all by that name: the write creates it. A link that
        // leads nowhere is not replaced by a plain file.
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return missing && ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES
                   ? path
                   : fs::path();
    }
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), DWORD(name.size()), 0);
    if (length >= name.size()) {
        name.resize(length);
        length = ::GetFinalPathNameByHandleW(file, name.data(), DWORD(name.size()), 0);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    return withoutLongPrefix(name);
}

bool replaceKeepingMode(const fs::path& fresh, const fs::path& target) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ::MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    // ReplaceFileW carries the security, creation time and streams over, but
    // not every implementation carries the attributes: they are set first.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes & kKept;
    if (!::SetFileAttributesW(fresh.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL))
        return false;
    return ::ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr);
}

int copyFileWithTime(const fs::path& source, const fs::path& target, bool replace) {
    return ::CopyFileW(source.c_str(), target.c_str(), replace ? FALSE : TRUE)
               ? 0
               : errnoOf(::GetLastError());
}

} // namespace files::native
