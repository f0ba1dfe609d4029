#pragma once

#include <QString>

struct archive;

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

// archive_read_open_filename with the path in the system's own form.
int openArchiveFile(archive* reader, const QString& path);

} // namespace modinstall::detail
