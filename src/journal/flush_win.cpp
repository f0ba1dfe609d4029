#include "journal/flush_entry.h"
#include "journal/journal.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <windows.h>

namespace journal {

// NTFS journals its own names; what has to reach the disk before a rename
// relies on it is the content of a file.
void flushEntry(const QString& path) {
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FlushFileBuffers(file);
    CloseHandle(file);
}

// Windows flushes a whole volume only for an administrator: each file is
// flushed on its own.
void flushWritten(const QString& entry) {
    if (!QFileInfo(entry).isDir()) {
        flushEntry(entry);
        return;
    }
    QDirIterator files(entry, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        flushEntry(QDir::toNativeSeparators(files.next()));
}

} // namespace journal
