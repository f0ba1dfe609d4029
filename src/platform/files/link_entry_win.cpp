#include "platform/files/link_entry_win.h"
#include "platform/files/link_entry.h"

#include <cstring>
#include <string>
#include <vector>
#include <winioctl.h>

namespace fs = std::filesystem;

namespace files::native {
namespace {

// The fixed part of REPARSE_DATA_BUFFER, which the Windows headers keep in
// the driver kit's ntifs.h (MinGW offers it to drivers only): the header,
// then for a junction and a symbolic link where the two names of the target
// lie in the path buffer. A symbolic link has a ULONG of flags before it.
struct ReparseHeader {
    ULONG ReparseTag;
    USHORT ReparseDataLength;
    USHORT Reserved;
};
struct ReparseNames {
    USHORT SubstituteNameOffset;
    USHORT SubstituteNameLength;
    USHORT PrintNameOffset;
    USHORT PrintNameLength;
};
constexpr DWORD kSymbolicLinkPathBuffer =
    sizeof(ReparseHeader) + sizeof(ReparseNames) + sizeof(ULONG);

// The reparse data of a link, as FSCTL_GET_REPARSE_POINT gives it.
struct ReparseData {
    std::vector<BYTE> bytes;
    ULONG tag = 0;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// "C:\mods\MyMod\" names the folder's content to FindFirstFileW.
fs::path withoutTrailingSeparator(fs::path path) {
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// The tag of a reparse point, read without following it; 0 when it cannot be
// told. FindFirstFileW gives it with the entry's own attributes.
ULONG reparseTagOf(const fs::path& entry) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW(entry.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return found.dwReserved0;
    }
    const HANDLE handle = ::CreateFileW(entry.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, kItself, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    FILE_ATTRIBUTE_TAG_INFO info{};
    const bool read =
        ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info);
    ::CloseHandle(handle);
    return read && (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
}

bool readReparseData(const fs::path& link, ReparseData& data) {
    const HANDLE handle = openEntryItself(link, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    data.bytes.resize(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    const bool read =
        ::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.bytes.data(),
                          DWORD(data.bytes.size()), &size, nullptr);
    ::CloseHandle(handle);
    if (!read || size < sizeof(ReparseHeader))
        return false;
    data.bytes.resize(size);
    std::memcpy(&data.tag, data.bytes.data(), sizeof data.tag);
    return true;
}

// Removes the entry the handle holds.
bool removeThroughHandle(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                        sizeof disposition);
}

// Makes `to` an empty folder or file and gives it the reparse data. What was
// made goes again when the data is refused (a symbolic link's data needs a
// privilege; Wine takes none).
bool makeReparsePoint(const fs::path& to, bool folder, const ReparseData& data) {
    if (folder && !::CreateDirectoryW(to.c_str(), nullptr))
        return false;
    const HANDLE handle = ::CreateFileW(to.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                        folder ? OPEN_EXISTING : CREATE_NEW, kItself, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (folder)
            ::RemoveDirectoryW(to.c_str());
        return false;
    }
    DWORD returned = 0;
    const bool set =
        ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, const_cast<BYTE*>(data.bytes.data()),
                          DWORD(data.bytes.size()), nullptr, 0, &returned, nullptr);
    if (!set)
        removeThroughHandle(handle);
    ::CloseHandle(handle);
    return set;
}

std::wstring nameIn(const ReparseData& data, USHORT offset, USHORT length) {
    const std::size_t begin = kSymbolicLinkPathBuffer + offset;
    if (length % sizeof(wchar_t) != 0 || begin + length > data.bytes.size())
        return {};
    std::wstring name(length / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), data.bytes.data() + begin, length);
    return name;
}

// Where a symbolic link leads, as CreateSymbolicLinkW takes it: the name
// shown to the user ("D:\dev\MyMod", or a relative one as it stands), else
// the substitute name, whose "\??\" becomes "\\?\".
std::wstring symbolicLinkTarget(const ReparseData& data) {
    if (data.bytes.size() < kSymbolicLinkPathBuffer)
        return {};
    ReparseNames names;
    std::memcpy(&names, data.bytes.data() + sizeof(ReparseHeader), sizeof names);
    std::wstring target = nameIn(data, names.PrintNameOffset, names.PrintNameLength);
    if (!target.empty())
        return target;
    target = nameIn(data, names.SubstituteNameOffset, names.SubstituteNameLength);
    if (target.starts_with(LR"(\??\)"))
        target[1] = L'\\';
    return target;
}

bool makeSymbolicLink(const fs::path& to, bool folder, const std::wstring& target) {
    if (target.empty())
        return false;
    const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    bool made = ::CreateSymbolicLinkW(to.c_str(), target.c_str(),
                                      kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Windows before 10 1703 refuses the flag it does not know.
    if (!made && ::GetLastError() == ERROR_INVALID_PARAMETER)
        made = ::CreateSymbolicLinkW(to.c_str(), target.c_str(), kind);
    // Wine answers yes and makes nothing: only a link that is there counts.
    return made && isLink(to);
}

} // namespace

HANDLE openEntryItself(const fs::path& entry, DWORD access) {
    const fs::path path = withoutTrailingSeparator(entry);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return INVALID_HANDLE_VALUE;
    const HANDLE handle = ::CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING, kItself, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    FILE_ATTRIBUTE_TAG_INFO opened{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &opened, sizeof opened) ||
        ((attributes ^ opened.FileAttributes) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ::CloseHandle(handle);
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// A junction, a symbolic link or another name surrogate leads elsewhere; a
// reparse point that is none (a cloud placeholder, a deduplicated file) is
// the file or folder itself.
bool isLink(const fs::path& entry) {
    const fs::path path = withoutTrailingSeparator(entry);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const ULONG tag = reparseTagOf(path);
    // A reparse point of no known kind is taken for a link: removed as a
    // link it loses its name only, walked as a folder it would lose what it
    // leads to. Wine shows its Unix links to folders so.
    return tag == 0 || IsReparseTagNameSurrogate(tag);
}

// The delete goes through a handle on the link itself, as RemoveDirectoryW
// and DeleteFileW do inside, so that nothing but the checked entry is
// removed.
bool removeLink(const fs::path& link) {
    if (!isLink(link))
        return false;
    const HANDLE handle = openEntryItself(link, DELETE | FILE_WRITE_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The link's own read-only attribute would refuse the delete; its
    // target's is never touched.
    constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;
    FILE_BASIC_INFO basic{};
    bool madeWritable = false;
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        FILE_BASIC_INFO writable{}; // times of zero stay as they are
        writable.FileAttributes = basic.FileAttributes & kSettable & ~FILE_ATTRIBUTE_READONLY;
        if (writable.FileAttributes == 0)
            writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        madeWritable =
            ::SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable);
    }
    const bool removed = removeThroughHandle(handle);
    if (!removed && madeWritable) {
        FILE_BASIC_INFO before{};
        before.FileAttributes = basic.FileAttributes & kSettable;
        ::SetFileInformationByHandle(handle, FileBasicInfo, &before, sizeof before);
    }
    ::CloseHandle(handle);
    return removed;
}

// The same reparse data on a fresh entry makes a junction (which every user
// may make) and any other kind; a symbolic link, whose data needs a
// privilege, is made again with CreateSymbolicLinkW, which developer mode
// allows without one.
bool copyLink(const fs::path& link, const fs::path& to) {
    if (!isLink(link))
        return false;
    const DWORD attributes = ::GetFileAttributesW(withoutTrailingSeparator(link).c_str());
    ReparseData data;
    if (attributes == INVALID_FILE_ATTRIBUTES || !readReparseData(link, data))
        return false;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (makeReparsePoint(to, folder, data))
        return true;
    return data.tag == IO_REPARSE_TAG_SYMLINK &&
           makeSymbolicLink(to, folder, symbolicLinkTarget(data));
}

} // namespace files::native
