#include "modinstall/archive_opening.h"

#include <archive.h>

namespace modinstall::detail {

Utf8Names::Utf8Names() = default;
Utf8Names::~Utf8Names() = default;

QString prepareArchiveLibrary() {
    return QString(); // linked with the program
}

int openArchiveFile(archive* reader, const QString& path) {
    return archive_read_open_filename_w(reader, reinterpret_cast<const wchar_t*>(path.utf16()),
                                        1 << 16);
}

} // namespace modinstall::detail
