#pragma once

#include <QString>

struct archive;
struct archive_entry;

// The per-system pieces of opening an archive with libarchive.
namespace modinstall::detail {

// While it lives, libarchive hands out the names of this thread's archives
// in UTF-8 (on Linux it converts them to the locale's character set, which
// need not be UTF-8; Windows works on wide names and needs nothing).
class Utf8Names {
public:
    Utf8Names();
    ~Utf8Names();
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    void* m_previous = nullptr;
    void* m_locale = nullptr;
};

// Makes libarchive ready for use; empty when it is, otherwise why not, in the
// player's words. On Linux the library is loaded at the first install rather
// than with the program: it and what it links cost the start-up a tenth of
// the time to show the window, for a feature most starts never use.
QString prepareArchiveLibrary();

// archive_read_open_filename with the path in the system's own form.
int openArchiveFile(archive* reader, const QString& path);

// The entry's name as libarchive holds it on the system: in UTF-8 (with
// Utf8Names) on Linux, wide on Windows, where the UTF-8 form of a name read
// in code page 936 is missing.
QString entryPath(archive_entry* entry);

} // namespace modinstall::detail
