/*
 * Creates and deletes backup entries under a game's backup root, writing each change as a journal
 * record before making it. A new entry is built in a hidden staging folder beside its final name;
 * one journal commit then renames it into place and moves every entry taken away to a hidden
 * removed name, and the journal's finish steps delete those. Hidden names are a dot, the entry
 * name and one of two suffixes, and any such folder that no unfinished record names is swept by
 * the next operation that takes entries away. Automatic backups keep a number of the newest
 * automatic entries and hand the newest earlier one to the copy step as linkUnchangedFrom.
 */
#include "backup/backup_entries.h"

#include "platform/files/file_operations.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <vector>

using namespace Qt::StringLiterals;

namespace backup {
namespace {

// isTransientName and leftoversIn recognise hidden folders by these two suffixes alone.
const QString kStagingSuffix = u".quillmere-new"_s;
const QString kRemovedSuffix = u".quillmere-gone"_s;
// Journal record titles; %1 is filled with the entry name.
const QString kBackupTitle = u"备份「%1」"_s;
const QString kDeleteTitle = u"删除备份「%1」"_s;

// Joins the entry's parent folder, in native separators, with a dot, the entry name and the
// suffix, so the hidden folder sits beside the entry in the same root.
QString hiddenBeside(const QString& entryFolder, const QString& suffix) {
    const QFileInfo entry(entryFolder);
    return files::join(QDir::toNativeSeparators(entry.path()), u"."_s + entry.fileName() + suffix);
}

// A free hidden name for an entry taken away: one left by a delete that
// could not finish may still hold that entry's first choice.
QString freeRemovedName(const QString& entryFolder) {
    QString name = removedFolderOf(entryFolder);
    // If the first choice exists, tries the name with ".1" before the suffix, then ".2", and so on
    // until one is free.
    for (int n = 1; files::entryExists(name); ++n)
        name = hiddenBeside(entryFolder, u"."_s + QString::number(n) + kRemovedSuffix);
    return name;
}

// Hidden names of the backup root that no unfinished operation knows: what
// an operation cut off before it had a record, or a delete that could not
// finish, left behind. Taken away by the next operation that takes entries
// away.
QStringList leftoversIn(const QString& root, const journal::Journal& journal) {
    QStringList known;
    // Every path an unfinished record still names, so a leftover is never something one of those
    // records refers to.
    for (const journal::Record& record : journal.unfinished()) {
        known << record.scratch << record.discard;
        for (const journal::Rename& step : record.commit)
            known << step.from << step.to;
        for (const journal::FinishStep& step : record.finish)
            known << step.from << step.to;
    }
    for (QString& path : known)
        path = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QStringList leftovers;
    const QDir folder(root);
    for (const QString& name :
         folder.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = QDir::cleanPath(folder.filePath(name));
        if (isTransientName(name) && !known.contains(path))
            leftovers << QDir::toNativeSeparators(path);
    }
    return leftovers;
}

// notPutBack carries the paths the journal reports it could not put back after a failed commit.
EntryOutcome failed(const files::Outcome& failure, const QStringList& notPutBack = {}) {
    return {EntryOutcome::Status::Failed, failure, notPutBack, {}};
}

files::Outcome errorAt(const QString& path, std::error_code error) {
    return {false, path, error};
}

// The whole of one new entry and what is taken away with it: the parts
// copied into the hidden staging folder with the manifest, then one commit
// that renames the staging folder into place and every entry taken away to
// a hidden name, then those deleted.
EntryOutcome buildEntry(journal::Journal& journal, const game::Installation& game,
                        const QString& entryName, const QList<SavePart>& parts,
                        game::BackupKind kind, const QDateTime& time, const CopyStep& copy,
                        const QString& linkUnchangedFrom, const QStringList& takenAway) {
    // Parts whose live folder is missing are skipped; with none present no record is written and
    // nothing is taken away, even in an automatic backup.
    QList<SavePart> present;
    for (const SavePart& part : parts)
        if (QFileInfo(part.liveFolder).isDir())
            present << part;
    if (present.isEmpty())
        return {EntryOutcome::Status::NothingToDo, {}, {}, {}};

    const QString root = game.backupRoot();
    std::error_code error;
    // The root may not exist yet; an error here is left to the staging folder's creation below,
    // which then fails and reports it.
    std::filesystem::create_directory(files::toFsPath(root), error);
    const QString target = files::join(root, entryName);
    // An existing entry of that name is refused with file_exists, never replaced.
    if (files::entryExists(target))
        return failed(errorAt(target, std::make_error_code(std::errc::file_exists)));
    const QString staging = stagingFolderOf(target);

    journal::Record record;
    record.operation = u"backup"_s;
    record.gameRoot = game.root();
    record.title = kBackupTitle.arg(entryName);
    record.scratch = {staging};
    record.commit = {{staging, target}};
    // Each entry taken away is renamed in the same commit to a free hidden name and is deleted
    // only in the finish steps, after the new entry is in place.
    for (const QString& name : takenAway) {
        const QString entry = files::join(root, name);
        const QString removed = freeRemovedName(entry);
        record.commit.append({entry, removed});
        record.finish.append({journal::FinishStep::Kind::Delete, removed, QString()});
    }
    // Leftovers are swept only when this backup takes entries away.
    if (!takenAway.isEmpty())
        for (const QString& leftover : leftoversIn(root, journal))
            record.finish.append({journal::FinishStep::Kind::Delete, leftover, QString()});
    // Left by a backup of the same name cut off before its record was written.
    if (files::entryExists(staging))
        files::deleteEntry(staging);
    // From here on every failure abandons the record before returning.
    if (const files::Outcome begun = journal.begin(record); !begun.ok)
        return failed(begun);

    // create_directory returns false without an error when the folder already exists, so
    // file_exists stands in for an empty error code.
    if (!std::filesystem::create_directory(files::toFsPath(staging), error)) {
        journal.abandon(record);
        return failed(
            errorAt(staging, error ? error : std::make_error_code(std::errc::file_exists)));
    }
    game::BackupManifest manifest;
    manifest.kind = kind;
    manifest.time = time;
    for (const SavePart& part : present) {
        // With linkUnchangedFrom set, each part is given the same-named part of that entry;
        // otherwise the copy step gets an empty path.
        const QString linkFrom =
            linkUnchangedFrom.isEmpty() ? QString() : files::join(linkUnchangedFrom, part.name);
        const files::Outcome copied =
            copy(part.liveFolder, files::join(staging, part.name), linkFrom);
        if (!copied.ok) {
            journal.abandon(record);
            return failed(copied);
        }
        // The manifest lists only the parts actually copied.
        manifest.parts << part.name;
    }
    if (!game::writeBackupManifest(staging, manifest)) {
        journal.abandon(record);
        return failed(errorAt(files::join(staging, game::kBackupManifestName),
                              std::make_error_code(std::errc::io_error)));
    }

    const journal::Result committed = journal.commit(record);
    if (!committed.ok)
        return failed(committed.failure, committed.notPutBack);
    EntryOutcome outcome;
    // A finish failure does not undo the new entry: the outcome keeps its default status and only
    // pruneFailure carries the failure.
    const journal::Result finished = journal.finish(record);
    if (!finished.ok)
        outcome.pruneFailure = finished.failure;
    return outcome;
}

} // namespace

QString stagingFolderOf(const QString& entryFolder) {
    return hiddenBeside(entryFolder, kStagingSuffix);
}

QString removedFolderOf(const QString& entryFolder) {
    return hiddenBeside(entryFolder, kRemovedSuffix);
}

// Both the leading dot and a suffix are required; the numbered removed names from freeRemovedName
// also match, since they end in the same suffix.
bool isTransientName(const QString& name) {
    return name.startsWith(u'.') &&
           (name.endsWith(kStagingSuffix) || name.endsWith(kRemovedSuffix));
}

QStringList automaticEntriesNewestFirst(const QString& backupRoot) {
    std::vector<std::pair<QDateTime, QString>> automatic;
    // Transient folders are skipped, and folders without a readable manifest or with a kind other
    // than automatic are ignored.
    for (const QString& name : files::listSubfolders(backupRoot)) {
        if (isTransientName(name))
            continue;
        const auto manifest = game::readBackupManifest(files::join(backupRoot, name));
        if (manifest && manifest->kind == game::BackupKind::Automatic)
            automatic.emplace_back(manifest->time, name);
    }
    // Newest time first; equal times fall back to names in descending order, so the order does not
    // depend on the listing's order.
    std::sort(automatic.begin(), automatic.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    QStringList newestFirst;
    for (const auto& [time, name] : automatic)
        newestFirst << name;
    return newestFirst;
}

EntryOutcome makeEntry(journal::Journal& journal, const game::Installation& game,
                       const QString& entryName, const QList<SavePart>& parts,
                       game::BackupKind kind, const QDateTime& time, const CopyStep& copy,
                       const QString& linkUnchangedFrom) {
    return buildEntry(journal, game, entryName, parts, kind, time, copy, linkUnchangedFrom, {});
}

EntryOutcome automaticBackup(journal::Journal& journal, const game::Installation& game,
                             const QString& entryName, int keep, const QDateTime& time,
                             const CopyStep& copy) {
    const QString root = game.backupRoot();
    const QStringList earlier = automaticEntriesNewestFirst(root);
    const QString previous = earlier.isEmpty() ? QString() : files::join(root, earlier.first());
    // The new entry is one of those kept.
    const QStringList takenAway = earlier.mid(qMax(1, keep) - 1);
    return buildEntry(journal, game, entryName, gameSaves(game), game::BackupKind::Automatic, time,
                      copy, previous, takenAway);
}

files::Outcome deleteEntryForGood(journal::Journal& journal, const game::Installation& game,
                                  const QString& entryName) {
    const QString root = game.backupRoot();
    const QString entry = files::join(root, entryName);
    // A missing entry is refused with no_such_file_or_directory before any record is written.
    if (!files::entryExists(entry))
        return errorAt(entry, std::make_error_code(std::errc::no_such_file_or_directory));
    const QString removed = freeRemovedName(entry);
    journal::Record record;
    record.operation = u"delete"_s;
    record.gameRoot = game.root();
    record.title = kDeleteTitle.arg(entryName);
    // The entry leaves its name in the commit's single rename, even when the later delete cannot
    // finish.
    record.commit = {{entry, removed}};
    record.finish = {{journal::FinishStep::Kind::Delete, removed, QString()}};
    for (const QString& leftover : leftoversIn(root, journal))
        record.finish.append({journal::FinishStep::Kind::Delete, leftover, QString()});
    if (const files::Outcome begun = journal.begin(record); !begun.ok)
        return begun;
    const journal::Result committed = journal.commit(record);
    if (!committed.ok)
        return committed.failure;
    // Only the finish step's failure is returned; a commit that succeeded and a finish that
    // succeeded give an ok outcome.
    files::Outcome finished = journal.finish(record).failure;
    // What could not be deleted goes back under the entry's own name, where
    // the player sees it and can try again.
    const QString inRemoved = QDir::toNativeSeparators(removed);
    // Applies only when the failed path lies under the removed folder, that folder still exists
    // and renameNoReplace succeeds; then a failure at removed\a\b is reported as entry\a\b.
    if (!finished.ok && finished.failedPath.startsWith(inRemoved) && files::entryExists(removed) &&
        files::renameNoReplace(removed, entry) == 0)
        finished.failedPath =
            QDir::toNativeSeparators(entry) + finished.failedPath.mid(inRemoved.size());
    return finished;
}

} // namespace backup
