#include "platform/files/trash.h"

#include "platform/files/paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace files::native {

// Qt renames into the home trash or the volume's own (.Trash-<uid>) and never
// copies or deletes: a volume without a trash it may write answers false.
bool moveToTrash(const std::filesystem::path& entry) {
    // Qt makes only the last level of the home trash: without the data folder
    // itself (a new account) it takes the current folder for the trash.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return false;
    return QFile::moveToTrash(files::fromFsPath(entry));
}

} // namespace files::native
