#pragma once

// Windows only, beside link_entry_win.cpp: a handle on an entry itself, for
// the calls that must act on a link and never on what it leads to.

#include <filesystem>
#include <windows.h>

namespace files::native {

// Opens the entry itself with the access asked for (and FILE_READ_ATTRIBUTES),
// or gives INVALID_HANDLE_VALUE. Windows opens a link itself when asked with
// FILE_FLAG_OPEN_REPARSE_POINT, but Wine opens what its Unix links lead to
// whatever it is asked, and a delete or rename through that handle would
// reach the linked folder; so the handle must still show the reparse
// attribute that the entry's name shows.
HANDLE openEntryItself(const std::filesystem::path& entry, DWORD access);

} // namespace files::native
