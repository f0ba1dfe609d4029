#pragma once

#include <QString>

struct archive_entry;

// The per-system pieces of reading an archive's names with libarchive.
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

// The entry's name as libarchive holds it on the system: in UTF-8 (with
// Utf8Names) on Linux, wide on Windows, where the UTF-8 form of a name read
// in code page 936 is missing.
QString entryPath(archive_entry* entry);

} // namespace modinstall::detail
