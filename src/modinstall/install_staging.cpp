/*
 * Makes, records and clears the hidden folder an install unpacks into. beginStaging writes a
 * journal record naming the folder before creating it, so a kill never leaves an unnamed folder
 * behind. endStaging drops that record, but only when beginStaging succeeded. removeStaleStagings
 * deletes prefixed folders that no unfinished record names.
 */
#include "modinstall/install_staging.h"

#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace fs = std::filesystem;

namespace modinstall {
namespace {

const QString kStagingPrefix = u".quillmere-install-"_s;

QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

StagingPlace beginStaging(journal::Journal& journal, const QString& gameRoot,
                          const QString& modsFolder, const QString& title) {
    StagingPlace place;
    const QString beside = QFileInfo(files::resolvedFolder(modsFolder)).absolutePath();
    place.folder = files::hiddenBeside(beside + u"/unpacking"_s, u"install"_s);
    place.record.operation = u"install"_s;
    place.record.gameRoot = gameRoot;
    place.record.title = title;
    place.record.scratch = {place.folder};
    // The record is begun first: if the journal cannot record it, no folder is created.
    place.failure = journal.begin(place.record);
    if (!place.failure.ok)
        return place;
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so that case
    // is reported as file_exists; the record is abandoned because nothing was made.
    if (!fs::create_directory(files::toFsPath(place.folder), error)) {
        place.failure = {false, QDir::toNativeSeparators(place.folder),
                         error ? error : std::make_error_code(std::errc::file_exists), false};
        journal.abandon(place.record);
    }
    return place;
}

InstallPlan stagingPlan(const InstallPlan& plan, const StagingPlace& place) {
    InstallPlan staging = plan;
    // stage() unpacks beside the MOD folder it is given.
    staging.modsFolder = place.folder + u"/mods"_s;
    return staging;
}

void endStaging(journal::Journal& journal, StagingPlace& place) {
    // On failure, the record was either never begun or is already abandoned.
    if (place.failure.ok)
        journal.abandon(place.record);
}

void removeStaleStagings(const journal::Journal& journal, const QString& folder) {
    QStringList named;
    for (const journal::Record& record : journal.unfinished())
        for (const QString& scratch : record.scratch)
            named << cleaned(scratch);
    const QDir dir(folder);
    const QStringList stagings =
        dir.entryList({kStagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : stagings) {
        const QString path = cleaned(dir.filePath(name));
        if (!named.contains(path))
            files::deleteEntry(path);
    }
}

} // namespace modinstall
