/*
 * Builds the folders the program reads its files from and writes them to. forRunningProgram reads
 * the system (the install marker, whether a portable folder takes new files, the user's settings
 * folder) and passes the answers to settled, which applies choose and prepare from settings_place.
 * When taking over an old settings file fails, settled reads that old file in place instead. The
 * object then finds read paths through an ordered folder list and puts write paths under the write
 * folder.
 */
#include "platform/places/program_places.h"

#include "platform/files/paths.h"
#include "platform/places/settings_place.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The install rules put the data and the module at these places relative to
// the executable's folder.
QString installedFolder(const QString& programFolder, const char* relative) {
    // cleanPath folds any "." and ".." steps of relative into the path, so equal folders compare
    // equal in readFolders.
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(relative))));
}

} // namespace

namespace places {

ProgramPlaces::ProgramPlaces(QString programFolder, QString writeFolder, QString settingsFile)
    : m_programFolder(std::move(programFolder))
    , m_writeFolder(std::move(writeFolder))
    , m_settingsFile(std::move(settingsFile)) {}

ProgramPlaces ProgramPlaces::beside(const QString& programFolder) {
    // The program folder is both the read and the write folder, with option.ini directly inside
    // it.
    return {programFolder, programFolder, files::join(programFolder, u"option.ini"_s)};
}

ProgramPlaces ProgramPlaces::forRunningProgram() {
    const QString programFolder = files::programFolder();
    const auto folder = files::toFsPath(programFolder);
    const auto kind = installKindOf(
        folder, files::toFsPath(installedFolder(programFolder, QUILLMERE_DATA_FROM_PROGRAM)));
    // An installed program's folder is not tried: as root the trial file
    // would be made in /usr/bin.
    const bool takesFiles = kind == InstallKind::Portable && takesNewFiles(folder);
    return settled(programFolder, kind, takesFiles, files::fromFsPath(userSettingsFolder()));
}

ProgramPlaces ProgramPlaces::settled(const QString& programFolder, InstallKind kind,
                                     bool programFolderTakesFiles, const QString& userFolder) {
    const auto places = choose(files::toFsPath(programFolder), kind, programFolderTakesFiles,
                               files::toFsPath(userFolder));
    QString settingsFile = files::fromFsPath(places.settingsFile);
    // A failure to make the write folder with nothing to take over is not reported here; only a
    // failed takeover warns and changes the settings file.
    if (const auto error = prepare(places); error && !places.takeOverFrom.empty()) {
        // Not taken over: read the old file where it is rather than start blank.
        qWarning("Cannot copy %s to %s: %s", qPrintable(files::fromFsPath(places.takeOverFrom)),
                 qPrintable(settingsFile), error.message().c_str());
        settingsFile = files::fromFsPath(places.takeOverFrom);
    }
    return {programFolder, files::fromFsPath(places.writeFolder), settingsFile};
}

QString ProgramPlaces::moduleFolder() const {
    const QString installed = installedFolder(m_programFolder, QUILLMERE_MODULE_FROM_PROGRAM);
    // When the installed module folder is missing, the program folder is used instead.
    return QFileInfo(installed).isDir() ? installed : m_programFolder;
}

QStringList ProgramPlaces::readFolders() const {
    QStringList folders{m_writeFolder, m_programFolder,
                        installedFolder(m_programFolder, QUILLMERE_DATA_FROM_PROGRAM)};
    // For a portable program the write folder is the program folder; the duplicate is dropped
    // while the first-listed order stays, so findFile checks each folder once.
    folders.removeDuplicates();
    return folders;
}

QString ProgramPlaces::findFile(const QString& relativePath) const {
    for (const QString& folder : readFolders()) {
        const QString path = files::join(folder, QDir::toNativeSeparators(relativePath));
        if (QFileInfo::exists(path))
            return path;
    }
    return files::join(m_programFolder, QDir::toNativeSeparators(relativePath));
}

QString ProgramPlaces::writePath(const QString& relativePath) const {
    return files::join(m_writeFolder, QDir::toNativeSeparators(relativePath));
}

} // namespace places
