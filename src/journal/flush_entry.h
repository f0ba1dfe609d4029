#pragma once

#include <QString>

namespace journal {

// Makes what was written to the file, or the names changed in the folder,
// lasting on disk before the next step relies on them. Failures are silent:
// the step itself has already succeeded.
void flushEntry(const QString& path);

} // namespace journal
