#include "backup/save_transactions.h"

#include "backup/backup_naming.h"
#include "platform/desktop_services.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace Qt::StringLiterals;

namespace backup {
namespace {

// One thing a restore replaces, a save folder or a single file, with the
// names it goes by on the way.
struct Placement {
    QString source;    // the copy brought back
    QString live;      // what it replaces
    QString keptAs;    // where the live one is kept, relative to the entry of what was replaced
    QString staging{}; // the copy, beside the live one
    QString kept{};    // where the live one went; empty while it has not moved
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

void removeStagings(DesktopServices& services, const QList<Placement>& placements) {
    for (const Placement& p : placements)
        if (exists(p.staging))
            services.DeleteEntry(p.staging);
}

// Puts every live folder or file back, then removes the stagings and the
// folders the restore made for what it kept, deepest first, as long as they
// are empty (what could not be put back stays kept there).
void putBack(DesktopServices& services, QList<Placement>& placements,
             const QStringList& madeFolders) {
    for (Placement& p : placements) {
        if (p.committed)
            services.MoveEntry(p.live, p.staging);
        if (!p.kept.isEmpty() && exists(p.kept))
            services.MoveEntry(p.kept, p.live);
    }
    removeStagings(services, placements);
    for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder)
        if (QDir(*folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System))
            services.DeleteEntry(*folder);
}

// Makes folder unless it is there; a folder made is remembered so that a
// failure can take it away again.
bool ensureFolder(DesktopServices& services, const QString& folder, QStringList& madeFolders) {
    if (QFileInfo(folder).isDir())
        return true;
    if (!services.MakeFolder(folder))
        return false;
    madeFolders << folder;
    return true;
}

// Copies one source to its staging place.
using StagingCopy = std::function<fileops::Outcome(const QString& from, const QString& to)>;

// The transaction of every restore: the copies made beside what they
// replace, the live ones moved into a new entry keepEntryName (made only when
// there is something to keep, never one that is there already), then the
// copies renamed into place; any failure puts everything back.
SaveOperation replaceAll(DesktopServices& services, const game::Installation& game,
                         QList<Placement>& placements, const QString& keepEntryName,
                         const StagingCopy& copy) {
    if (placements.isEmpty())
        return {SaveOperation::Status::NothingToDo, {}, QString()};

    // First the slow part, which may fail for want of space. Nothing of the
    // game changes yet.
    for (Placement& p : placements) {
        p.staging = besideName(p.live, u"quillmere-restore"_s);
        QDir().mkpath(QFileInfo(p.live).path());
        if (exists(p.staging))
            services.DeleteEntry(p.staging); // left by a restore cut off
        const fileops::Outcome copied = copy(p.source, p.staging);
        if (!copied.ok) {
            removeStagings(services, placements);
            return failed(SaveOperation::Status::CopyFailed, copied);
        }
    }

    const QString keepEntry = paths::join(game.backupRoot(), keepEntryName);
    QStringList madeFolders;
    for (Placement& p : placements) {
        if (!exists(p.live))
            continue;
        if (!madeFolders.contains(keepEntry)) {
            ensureFolder(services, game.backupRoot(), madeFolders);
            // Never mixed into an entry that is there already.
            const bool taken = QFileInfo::exists(keepEntry);
            if (taken || !services.MakeFolder(keepEntry)) {
                putBack(services, placements, madeFolders);
                return failed(SaveOperation::Status::KeepFailed,
                              {false, keepEntry,
                               std::make_error_code(taken ? std::errc::file_exists
                                                          : std::errc::permission_denied)});
            }
            madeFolders << keepEntry;
        }
        const QString kept = paths::join(keepEntry, p.keptAs);
        const QString keptIn = QDir::toNativeSeparators(QFileInfo(kept).path());
        if (!ensureFolder(services, keptIn, madeFolders)) {
            putBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::KeepFailed,
                          {false, keptIn, std::make_error_code(std::errc::permission_denied)});
        }
        const fileops::Outcome moved = services.MoveEntry(p.live, kept);
        if (!moved.ok) {
            putBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::KeepFailed, moved);
        }
        p.kept = kept;
    }

    // Renames beside each other on one volume: the copies take the places.
    for (Placement& p : placements) {
        const fileops::Outcome placed = services.MoveEntry(p.staging, p.live);
        if (!placed.ok) {
            putBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::CommitFailed, placed);
        }
        p.committed = true;
    }
    return {SaveOperation::Status::Done,
            {},
            madeFolders.contains(keepEntry) ? keepEntryName : QString()};
}

const QByteArray kSingleFilesNoteText =
    "本备份只保存了还原游戏自带备份时被替换的单个文件。\r\n"
    "在“还原选择档”中还原它时，只会放回这些文件，同一文件夹中的其他存档保持不变。\r\n";

void writeSingleFilesNote(const QString& entry) {
    QFile note(paths::join(entry, kSingleFilesNote));
    if (note.open(QIODevice::WriteOnly))
        note.write(kSingleFilesNoteText);
}

// The files an entry of single files holds, each going back to its place.
QList<FileRestore> singleFilesOf(const QString& entry, const game::Installation& game) {
    QList<FileRestore> files;
    for (const SavePart& part : saveParts(game)) {
        const QDir folder(paths::join(entry, part.name));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.append({QDir::toNativeSeparators(folder.filePath(name)),
                          paths::join(followedLink(part.liveFolder), name), part.name});
    }
    return files;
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
    if (QFileInfo(paths::join(entry, kSingleFilesNote)).isFile())
        return restoreFiles(services, game, singleFilesOf(entry, game), keepEntryName);
    QList<Placement> placements;
    for (const SavePart& part : saveParts(game)) {
        const QString fromEntry = paths::join(entry, part.name);
        if (QFileInfo(fromEntry).isDir())
            placements.append({fromEntry, followedLink(part.liveFolder), part.name});
    }
    return replaceAll(
        services, game, placements, keepEntryName,
        [&copy](const QString& from, const QString& to) { return copy(from, to, QString()); });
}

SaveOperation restoreFiles(DesktopServices& services, const game::Installation& game,
                           const QList<FileRestore>& files, const QString& keepEntryName) {
    QList<Placement> placements;
    for (const FileRestore& file : files)
        placements.append(
            {file.copy, file.live, paths::join(file.part, QFileInfo(file.live).fileName())});
    const SaveOperation result = replaceAll(services, game, placements, keepEntryName,
                                            [&services](const QString& from, const QString& to) {
                                                return services.CopyFileEntry(from, to);
                                            });
    if (!result.keptEntry.isEmpty())
        writeSingleFilesNote(paths::join(game.backupRoot(), keepEntryName));
    return result;
}

} // namespace backup
