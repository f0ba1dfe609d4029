/*
 * Converts between Qt's QString paths and std::filesystem paths, and builds paths with the native
 * separator.
 */
#include "platform/files/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace files {

QString join(const QString& folder, const QString& name) {
    return folder + QDir::separator() + name;
}

QString programFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

std::filesystem::path toFsPath(const QString& path) {
#ifdef _WIN32
    // Windows paths are wide strings, so the UTF-16 passes straight across.
    return std::filesystem::path(path.toStdWString());
#else
    // Elsewhere a path is bytes in the local file-name encoding, which encodeName produces and
    // decodeName reverses.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFsPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace files
