#include "journal/flush_entry.h"
#include "journal/journal.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace journal {

void flushEntry(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// One call for all the files of a staging: the file system writes them out
// together, far faster than a sync of each.
void flushWritten(const QString& entry) {
    const int descriptor =
        ::open(QFile::encodeName(entry).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::syncfs(descriptor);
    ::close(descriptor);
}

} // namespace journal
