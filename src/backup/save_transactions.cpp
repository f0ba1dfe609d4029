#include "backup/save_transactions.h"

#include "backup/backup_entries.h"
#include "backup/backup_naming.h"
#include "journal/journal.h"
#include "platform/desktop/file_system.h"
#include "platform/desktop/processes.h"
#include "platform/files/file_operations.h"
#include "platform/files/link_entry.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace backup {
namespace {

const QString kRestoreTitle = u"还原"_s;
const QString kRestoreRolledBack =
    u"上次还原在完成前被中断，已恢复到还原前的存档，没有任何改动。"_s;
const QString kRestoreRolledForward =
    u"上次还原在完成前被中断，已把它完成；被替换的存档保留在备份「%1」中。"_s;

// One thing a restore replaces, a save folder, a single file or a MOD, with
// the names it goes by on the way.
struct Placement {
    QString source;    // the copy brought back
    QString live;      // what it replaces
    QString keptAs;    // where the live one is kept, relative to the entry of what was replaced
    QString staging{}; // the copy, beside the live one
    QString aside{};   // the live one, renamed beside itself by the commit
};

// A live folder that is a link or a junction (saves kept on another drive) is
// restored into the folder it leads to, so the player's link stays as it is.
QString followedLink(const QString& folder) {
    if (!files::native::isLink(files::toFsPath(folder)))
        return folder;
    const QString target = QFileInfo(folder).canonicalFilePath();
    return target.isEmpty() ? folder : QDir::toNativeSeparators(target);
}

QString besideName(const QString& entry, const QString& suffix) {
    const QFileInfo info(entry);
    return files::join(QDir::toNativeSeparators(info.path()),
                       u"."_s + info.fileName() + u"."_s + suffix);
}

QString keptPath(const QString& entry, const QString& keptAs) {
    return QDir::toNativeSeparators(entry + u'/' + keptAs);
}

SaveOperation failed(SaveOperation::Status status, const files::Outcome& outcome,
                     const QStringList& recovered = {}) {
    SaveOperation result;
    result.status = status;
    result.failure = outcome;
    result.recovered = recovered;
    return result;
}

const QByteArray kSingleFilesNoteText =
    "本备份只保存了还原游戏自带备份时被替换的单个文件。\r\n"
    "在“还原选择档”中还原它时，只会放回这些文件，同一文件夹中的其他存档保持不变。\r\n";

void writeSingleFilesNote(const QString& entry) {
    QFile note(files::join(entry, kSingleFilesNote));
    if (note.open(QIODevice::WriteOnly))
        note.write(kSingleFilesNoteText);
}

// The entry that keeps what a restore replaced is made under a hidden name
// and renamed into the list only when all of it is there.
struct KeepEntry {
    QString finalPath;
    QString staging;
    game::BackupManifest manifest;
};

// The transaction of every restore, under the journal: the copies made
// beside what they replace (nothing of the game changes yet), the game
// checked again, then the live ones renamed aside and the copies renamed
// into their places; only then are the set-aside ones moved into the entry
// keepEntryName (across volumes by a copy), which appears in the list whole.
SaveOperation replaceAll(FileSystem& fileSystem, Processes& processes, const QString& journalFolder,
                         const game::Installation& game, QList<Placement>& placements,
                         KeepEntry keep,
                         const std::function<files::Outcome(const Placement&)>& copy,
                         const RunAside& runAside) {
    const auto aside = [&runAside](const std::function<void()>& work) {
        if (runAside)
            runAside(work);
        else
            work();
    };
    journal::Journal journal(journalFolder);
    QStringList recovered;
    aside([&] { recovered = journal.recover(game.root()); });
    if (placements.isEmpty()) {
        SaveOperation nothing;
        nothing.status = SaveOperation::Status::NothingToDo;
        nothing.recovered = recovered;
        return nothing;
    }

    journal::Record record;
    record.operation = u"restore"_s;
    record.gameRoot = game.root();
    record.title = kRestoreTitle;
    record.rolledBackText = kRestoreRolledBack;
    const bool keepsAny =
        std::any_of(placements.cbegin(), placements.cend(),
                    [](const Placement& p) { return files::entryExists(p.live); });
    if (keepsAny) {
        // Never mixed into an entry that is there already.
        if (files::entryExists(keep.finalPath))
            return failed(SaveOperation::Status::KeepFailed,
                          {false, keep.finalPath, std::make_error_code(std::errc::file_exists)},
                          recovered);
        // A Backup folder the restore makes goes again with a rollback.
        if (!files::entryExists(game.backupRoot()))
            record.scratch << game.backupRoot();
        record.scratch << keep.staging;
        record.keptWhere = keep.finalPath;
        record.rolledForwardText = kRestoreRolledForward.arg(QFileInfo(keep.finalPath).fileName());
    }
    for (Placement& p : placements) {
        p.staging = besideName(p.live, u"quillmere-restore"_s);
        record.scratch << p.staging;
        if (files::entryExists(p.live)) {
            p.aside = besideName(p.live, u"quillmere-replaced"_s);
            record.commit.append({p.live, p.aside});
            record.finish.append(
                {journal::FinishStep::Kind::Move, p.aside, keptPath(keep.staging, p.keptAs)});
            keep.manifest.parts << p.keptAs.section(u'/', 0, 0);
        }
    }
    keep.manifest.parts.removeDuplicates();
    for (const Placement& p : placements)
        record.commit.append({p.staging, p.live});
    if (keepsAny)
        record.finish.append({journal::FinishStep::Kind::Move, keep.staging, keep.finalPath});

    // A copy left by a restore of an older version, cut off without a
    // record, is only a copy; a set-aside live folder never is, so one that
    // is there stops the restore rather than be lost.
    for (const Placement& p : placements)
        if (files::entryExists(p.staging))
            fileSystem.DeleteEntry(p.staging);
    QStringList setAside;
    if (keepsAny)
        setAside << keep.staging;
    for (const Placement& p : placements)
        if (!p.aside.isEmpty())
            setAside << p.aside;
    for (const QString& taken : setAside)
        if (files::entryExists(taken))
            return failed(SaveOperation::Status::KeepFailed,
                          {false, taken, std::make_error_code(std::errc::file_exists)}, recovered);

    if (const files::Outcome begun = journal.begin(record); !begun.ok)
        return failed(SaveOperation::Status::KeepFailed, begun, recovered);
    const auto abandon = [&](SaveOperation::Status status, const files::Outcome& why) {
        aside([&] { journal.abandon(record); });
        return failed(status, why, recovered);
    };

    if (keepsAny) {
        if (!QFileInfo(game.backupRoot()).isDir())
            if (const files::Outcome made = fileSystem.MakeFolder(game.backupRoot()); !made.ok)
                return abandon(SaveOperation::Status::KeepFailed, made);
        if (const files::Outcome made = fileSystem.MakeFolder(keep.staging); !made.ok)
            return abandon(SaveOperation::Status::KeepFailed, made);
        keep.manifest.time = QDateTime::currentDateTime();
        if (!game::writeBackupManifest(keep.staging, keep.manifest))
            return abandon(SaveOperation::Status::KeepFailed,
                           {false, files::join(keep.staging, game::kBackupManifestName),
                            std::make_error_code(std::errc::io_error)});
        if (keep.manifest.kind == game::BackupKind::SingleFiles)
            writeSingleFilesNote(keep.staging);
        // The part folders that single files and MODs are kept in.
        for (const Placement& p : placements) {
            const QString folder =
                QDir::toNativeSeparators(QFileInfo(keptPath(keep.staging, p.keptAs)).path());
            if (p.aside.isEmpty() || folder == keep.staging || QFileInfo(folder).isDir())
                continue;
            if (const files::Outcome made = fileSystem.MakeFolder(folder); !made.ok)
                return abandon(SaveOperation::Status::KeepFailed, made);
        }
    }
    // The slow part, which may fail for want of space.
    for (const Placement& p : placements) {
        QDir().mkpath(QFileInfo(p.live).path());
        const files::Outcome copied = copy(p);
        if (!copied.ok)
            return abandon(SaveOperation::Status::CopyFailed, copied);
    }
    // The player may have started the game during the copy.
    if (game::savesInUse(game, processes))
        return abandon(SaveOperation::Status::GameRunning, {});

    journal::Result committed;
    aside([&] { committed = journal.commit(record); });
    if (!committed.ok) {
        // A live one that could not be set aside is told as what it is:
        // nothing was switched.
        const bool keeping =
            std::any_of(placements.cbegin(), placements.cend(),
                        [&](const Placement& p) { return p.live == committed.failure.failedPath; });
        SaveOperation result =
            failed(keeping && committed.notPutBack.isEmpty() ? SaveOperation::Status::KeepFailed
                                                             : SaveOperation::Status::CommitFailed,
                   committed.failure, recovered);
        result.notPutBack = committed.notPutBack;
        return result;
    }
    journal::Result finished;
    aside([&] { finished = journal.finish(record); });
    SaveOperation result;
    result.recovered = recovered;
    result.keptEntry = keepsAny ? QFileInfo(keep.finalPath).fileName() : QString();
    if (!finished.ok) {
        result.failure = finished.failure;
        QStringList asides;
        for (const Placement& p : placements)
            if (!p.aside.isEmpty() && files::entryExists(p.aside))
                asides << p.aside;
        result.keptAside = asides.join(u"、"_s);
    }
    return result;
}

KeepEntry keepEntryOf(const game::Installation& game, const QString& keepEntryName,
                      game::BackupKind kind) {
    KeepEntry keep;
    keep.finalPath = files::join(game.backupRoot(), keepEntryName);
    keep.staging = stagingFolderOf(keep.finalPath);
    keep.manifest.kind = kind;
    return keep;
}

// Where an item of an entry ("player/<file>", "mods/<name>") goes back to.
std::optional<Placement> placementOfItem(const QString& entry, const QString& item,
                                         const game::Installation& game) {
    const QString part = item.section(u'/', 0, 0);
    const QString name = item.section(u'/', 1);
    if (name.isEmpty() || name.contains(u'/') || name == u".."_s || name == u"."_s)
        return std::nullopt;
    for (const SavePart& known : saveParts(game))
        if (known.name == part)
            return Placement{files::join(files::join(entry, part), name),
                             files::join(followedLink(known.liveFolder), name), item};
    return std::nullopt;
}

// The files an entry of single files holds, each going back to its place:
// those its manifest names, or (an entry of an older version, known by its
// note) every file of its part folders.
QList<Placement> singleItemsOf(const QString& entry, const game::Installation& game) {
    QStringList items;
    if (const auto manifest = game::readBackupManifest(entry);
        manifest && !manifest->items.isEmpty()) {
        items = manifest->items;
    } else {
        for (const SavePart& part : saveParts(game)) {
            const QDir folder(files::join(entry, part.name));
            for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
                items << part.name + u'/' + name;
        }
    }
    QList<Placement> placements;
    for (const QString& item : items)
        if (const auto placement = placementOfItem(entry, item, game);
            placement && files::entryExists(placement->source))
            placements << *placement;
    return placements;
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

SaveOperation restoreEntry(FileSystem& fileSystem, Processes& processes,
                           const QString& journalFolder, const game::Installation& game,
                           const QString& entryName, const QString& keepEntryName,
                           const CopyStep& copy, const RunAside& aside) {
    const QString entry = files::join(game.backupRoot(), entryName);
    const game::BackupKind kind = game::backupKindOf(entry);
    QList<Placement> placements;
    if (kind == game::BackupKind::SingleFiles || kind == game::BackupKind::BeforeInstall) {
        placements = singleItemsOf(entry, game);
    } else {
        for (const SavePart& part : saveParts(game)) {
            const QString fromEntry = files::join(entry, part.name);
            if (QFileInfo(fromEntry).isDir())
                placements.append({fromEntry, followedLink(part.liveFolder), part.name});
        }
    }
    const bool items =
        kind == game::BackupKind::SingleFiles || kind == game::BackupKind::BeforeInstall;
    KeepEntry keep =
        keepEntryOf(game, keepEntryName,
                    items ? game::BackupKind::SingleFiles : game::BackupKind::BeforeRestore);
    if (items)
        for (const Placement& p : placements)
            if (files::entryExists(p.live))
                keep.manifest.items << p.keptAs;
    return replaceAll(
        fileSystem, processes, journalFolder, game, placements, keep,
        [&](const Placement& p) {
            if (QFileInfo(p.source).isDir() && !files::native::isLink(files::toFsPath(p.source)))
                return copy(p.source, p.staging, QString());
            return fileSystem.CopyFileEntry(p.source, p.staging);
        },
        aside);
}

SaveOperation restoreFiles(FileSystem& fileSystem, Processes& processes,
                           const QString& journalFolder, const game::Installation& game,
                           const QList<FileRestore>& restores, const QString& keepEntryName,
                           const RunAside& aside) {
    QList<Placement> placements;
    for (const FileRestore& file : restores)
        placements.append(
            {file.copy, file.live, file.part + u'/' + QFileInfo(file.live).fileName()});
    KeepEntry keep = keepEntryOf(game, keepEntryName, game::BackupKind::SingleFiles);
    for (const Placement& p : placements)
        if (files::entryExists(p.live))
            keep.manifest.items << p.keptAs;
    return replaceAll(
        fileSystem, processes, journalFolder, game, placements, keep,
        [&fileSystem](const Placement& p) { return fileSystem.CopyFileEntry(p.source, p.staging); },
        aside);
}

} // namespace backup
