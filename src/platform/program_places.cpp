/*
 * Works out where the program reads and writes its files: the program folder, a write folder and
 * the settings file. forRunningProgram judges the install kind and, for a portable copy only,
 * whether its folder takes new files. It then has settled let settingsplace choose and prepare the
 * places. The resulting value answers lookups: findFile searches the write folder, the program
 * folder and the installed data folder in that order, while writePath always points into the write
 * folder.
 */
#include "platform/program_places.h"

#include "platform/paths.h"
#include "platform/settings_place.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The install rules put the data and the module at these places relative to
// the executable's folder.
QString installedFolder(const QString& programFolder, const char* relative) {
    // cleanPath resolves the relative part's .. steps, so a program folder /opt/q/bin with a
    // relative part ../share gives /opt/q/share, written with native separators.
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(relative))));
}

} // namespace

ProgramPlaces::ProgramPlaces(QString programFolder, QString writeFolder, QString settingsFile)
    : m_programFolder(std::move(programFolder))
    , m_writeFolder(std::move(writeFolder))
    , m_settingsFile(std::move(settingsFile)) {}

ProgramPlaces ProgramPlaces::beside(const QString& programFolder) {
    // All three places sit in the program folder itself; nothing is probed or prepared.
    return {programFolder, programFolder, paths::join(programFolder, u"option.ini"_s)};
}

ProgramPlaces ProgramPlaces::forRunningProgram() {
    const QString programFolder = paths::programFolder();
    const auto folder = paths::toFsPath(programFolder);
    const auto kind = settingsplace::installKindOf(
        folder, paths::toFsPath(installedFolder(programFolder, QUILLMERE_DATA_FROM_PROGRAM)));
    // An installed program's folder is not tried: as root the trial file
    // would be made in /usr/bin.
    const bool takesFiles =
        kind == settingsplace::InstallKind::Portable && settingsplace::takesNewFiles(folder);
    return settled(programFolder, kind, takesFiles,
                   paths::fromFsPath(settingsplace::userSettingsFolder()));
}

ProgramPlaces ProgramPlaces::settled(const QString& programFolder, settingsplace::InstallKind kind,
                                     bool programFolderTakesFiles, const QString& userFolder) {
    const auto places = settingsplace::choose(paths::toFsPath(programFolder), kind,
                                              programFolderTakesFiles, paths::toFsPath(userFolder));
    QString settingsFile = paths::fromFsPath(places.settingsFile);
    // The error is acted on only when a takeover was planned; any other error from prepare is
    // dropped and the chosen settings file is kept.
    if (const auto error = settingsplace::prepare(places); error && !places.takeOverFrom.empty()) {
        // Not taken over: read the old file where it is rather than start blank.
        qWarning("Cannot copy %s to %s: %s", qPrintable(paths::fromFsPath(places.takeOverFrom)),
                 qPrintable(settingsFile), error.message().c_str());
        settingsFile = paths::fromFsPath(places.takeOverFrom);
    }
    return {programFolder, paths::fromFsPath(places.writeFolder), settingsFile};
}

QString ProgramPlaces::moduleFolder() const {
    const QString installed = installedFolder(m_programFolder, QUILLMERE_MODULE_FROM_PROGRAM);
    return QFileInfo(installed).isDir() ? installed : m_programFolder;
}

QStringList ProgramPlaces::readFolders() const {
    QStringList folders{m_writeFolder, m_programFolder,
                        installedFolder(m_programFolder, QUILLMERE_DATA_FROM_PROGRAM)};
    // In a portable layout the write folder equals the program folder; removeDuplicates keeps the
    // first copy, so the search still starts with the write folder.
    folders.removeDuplicates();
    return folders;
}

QString ProgramPlaces::findFile(const QString& relativePath) const {
    for (const QString& folder : readFolders()) {
        const QString path = paths::join(folder, QDir::toNativeSeparators(relativePath));
        if (QFileInfo::exists(path))
            return path;
    }
    // When no folder has the file, the program-folder path is returned anyway, so the result may
    // not exist.
    return paths::join(m_programFolder, QDir::toNativeSeparators(relativePath));
}

QString ProgramPlaces::writePath(const QString& relativePath) const {
    return paths::join(m_writeFolder, QDir::toNativeSeparators(relativePath));
}
