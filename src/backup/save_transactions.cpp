#include "backup/save_transactions.h"

#include "backup/backup_naming.h"
#include "platform/desktop_services.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace backup {
namespace {

// A part the restore replaces, with the names it goes by on the way.
struct Replacement {
    SavePart part;
    QString fromEntry; // the entry's copy
    QString staging;   // the new copy, beside the live folder
    QString kept;      // where the live folder goes; empty when there is none
    bool committed = false;
};

// A live folder that is a link (saves kept on another drive) is restored into
// the folder it leads to, so the player's link stays as it is.
QString followedLink(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isSymLink())
        return folder;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? folder : QDir::toNativeSeparators(target);
}

QString besideName(const QString& folder, const QString& suffix) {
    const QFileInfo info(folder);
    return paths::join(QDir::toNativeSeparators(info.path()),
                       u"."_s + info.fileName() + u"."_s + suffix);
}

bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

SaveOperation failed(SaveOperation::Status status, const fileops::Outcome& outcome) {
    return {status, outcome, QString()};
}

void removeStagings(DesktopServices& services, const QList<Replacement>& replacements) {
    for (const Replacement& r : replacements)
        if (exists(r.staging))
            services.DeleteEntry(r.staging);
}

// Puts every live folder back where it was, after a failure part-way.
void rollBack(DesktopServices& services, QList<Replacement>& replacements,
              const QString& keepEntry) {
    for (Replacement& r : replacements) {
        if (r.committed)
            services.MoveEntry(r.part.liveFolder, r.staging);
        if (!r.kept.isEmpty() && exists(r.kept))
            services.MoveEntry(r.kept, r.part.liveFolder);
    }
    removeStagings(services, replacements);
    if (!keepEntry.isEmpty() && QDir(keepEntry).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                        QDir::Hidden | QDir::System))
        services.DeleteEntry(keepEntry);
}

} // namespace

QList<SavePart> saveParts(const game::Installation& game) {
    return {{u"player"_s, game.playerFolder()},
            {u"universe"_s, game.universeFolder()},
            {u"mods"_s, game.modsFolder()}};
}

QList<SavePart> gameSaves(const game::Installation& game) {
    return saveParts(game).mid(0, 2);
}

SaveOperation restoreEntry(DesktopServices& services, const game::Installation& game,
                           const QString& entryName, const QString& keepEntryName,
                           const CopyStep& copy) {
    const QString entry = paths::join(game.backupRoot(), entryName);
    QList<Replacement> replacements;
    for (const SavePart& part : saveParts(game)) {
        const QString fromEntry = paths::join(entry, part.name);
        if (!QFileInfo(fromEntry).isDir())
            continue;
        const SavePart live{part.name, followedLink(part.liveFolder)};
        replacements.append({live, fromEntry, besideName(live.liveFolder, u"quillmere-restore"_s),
                             QString(), false});
    }
    if (replacements.isEmpty())
        return {SaveOperation::Status::NothingToDo, {}, QString()};

    // First the slow part, which may fail for want of space: the copies,
    // beside the saves they will replace. Nothing of the game changes yet.
    for (const Replacement& r : replacements) {
        QDir().mkpath(QFileInfo(r.part.liveFolder).path());
        if (exists(r.staging))
            services.DeleteEntry(r.staging); // left by a restore cut off
        const fileops::Outcome copied = copy(r.fromEntry, r.staging, QString());
        if (!copied.ok) {
            removeStagings(services, replacements);
            return failed(SaveOperation::Status::CopyFailed, copied);
        }
    }

    // The saves that will be replaced go into an entry of their own.
    QString keepEntry;
    for (Replacement& r : replacements) {
        if (!exists(r.part.liveFolder))
            continue;
        if (keepEntry.isEmpty()) {
            keepEntry = paths::join(game.backupRoot(), keepEntryName);
            services.MakeFolder(game.backupRoot());
            if (!services.MakeFolder(keepEntry)) {
                removeStagings(services, replacements);
                return failed(SaveOperation::Status::KeepFailed,
                              {false, keepEntry, std::make_error_code(std::errc::file_exists)});
            }
        }
        const QString kept = paths::join(keepEntry, r.part.name);
        const fileops::Outcome moved = services.MoveEntry(r.part.liveFolder, kept);
        if (!moved.ok) {
            rollBack(services, replacements, keepEntry);
            return failed(SaveOperation::Status::KeepFailed, moved);
        }
        r.kept = kept;
    }

    // Renames beside each other on one volume: the copies take the places.
    for (Replacement& r : replacements) {
        const fileops::Outcome placed = services.MoveEntry(r.staging, r.part.liveFolder);
        if (!placed.ok) {
            rollBack(services, replacements, keepEntry);
            return failed(SaveOperation::Status::CommitFailed, placed);
        }
        r.committed = true;
    }
    return {SaveOperation::Status::Done, {}, keepEntry.isEmpty() ? QString() : keepEntryName};
}

SaveOperation automaticBackup(DesktopServices& services, const game::Installation& game,
                              const QString& entryName, int keep, const CopyStep& copy) {
    QList<SavePart> present;
    for (const SavePart& part : gameSaves(game))
        if (QFileInfo(part.liveFolder).isDir())
            present << part;
    if (present.isEmpty())
        return {SaveOperation::Status::NothingToDo, {}, QString()};

    const QString root = game.backupRoot();
    services.MakeFolder(root);
    const QStringList earlier = entriesWithPrefixNewestFirst(
        services.ListSubfolders(root + QDir::separator()), kAutomaticPrefix);
    const QString previous = earlier.isEmpty() ? QString() : paths::join(root, earlier.first());
    const QString target = paths::join(root, entryName);
    if (!services.MakeFolder(target))
        return failed(SaveOperation::Status::CopyFailed,
                      {false, target, std::make_error_code(std::errc::file_exists)});
    for (const SavePart& part : present) {
        const QString linkFrom = previous.isEmpty() ? QString() : paths::join(previous, part.name);
        const fileops::Outcome copied =
            copy(part.liveFolder, paths::join(target, part.name), linkFrom);
        if (!copied.ok) {
            // A half backup would look whole in the list.
            services.DeleteEntry(target);
            return failed(SaveOperation::Status::CopyFailed, copied);
        }
    }

    const QStringList automatic = entriesWithPrefixNewestFirst(
        services.ListSubfolders(root + QDir::separator()), kAutomaticPrefix);
    for (qsizetype i = qMax(1, keep); i < automatic.size(); ++i)
        services.DeleteEntry(paths::join(root, automatic[i]));
    return {};
}

} // namespace backup
