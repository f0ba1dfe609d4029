#include "backup/save_transactions.h"

#include "backup/backup_naming.h"
#include "platform/desktop_services.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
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

// A file the restore brings back, with the names it goes by on the way.
struct FilePlacement {
    FileRestore file;
    QString staging; // the copy's content, beside the live file
    QString kept;    // where the live file went; empty when there was none
    bool committed = false;
};

QString besideFile(const QString& file) {
    return besideName(file, u"quillmere-restore"_s);
}

void removeFileStagings(DesktopServices& services, const QList<FilePlacement>& placements) {
    for (const FilePlacement& p : placements)
        if (exists(p.staging))
            services.DeleteEntry(p.staging);
}

// Puts every live file back, then removes the stagings and the folders the
// restore made for what it kept, deepest first, as long as they are empty (a
// file that could not be put back stays kept there).
void putFilesBack(DesktopServices& services, QList<FilePlacement>& placements,
                  const QStringList& madeFolders) {
    for (FilePlacement& p : placements) {
        if (p.committed)
            services.MoveEntry(p.file.live, p.staging);
        if (!p.kept.isEmpty() && exists(p.kept))
            services.MoveEntry(p.kept, p.file.live);
    }
    removeFileStagings(services, placements);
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

SaveOperation restoreFiles(DesktopServices& services, const game::Installation& game,
                           const QList<FileRestore>& files, const QString& keepEntryName) {
    if (files.isEmpty())
        return {SaveOperation::Status::NothingToDo, {}, QString()};
    QList<FilePlacement> placements;
    for (const FileRestore& file : files)
        placements.append({file, besideFile(file.live), QString(), false});

    // Each copy's content beside the file it will replace; the game's files
    // do not change yet.
    for (const FilePlacement& p : placements) {
        if (exists(p.staging))
            services.DeleteEntry(p.staging); // left by a restore cut off
        const fileops::Outcome copied = services.CopyFileEntry(p.file.copy, p.staging);
        if (!copied.ok) {
            removeFileStagings(services, placements);
            return failed(SaveOperation::Status::CopyFailed, copied);
        }
    }

    // The live files that will be replaced go into an entry of their own.
    const QString keepEntry = paths::join(game.backupRoot(), keepEntryName);
    QStringList madeFolders;
    for (FilePlacement& p : placements) {
        if (!exists(p.file.live))
            continue;
        if (!madeFolders.contains(keepEntry)) {
            ensureFolder(services, game.backupRoot(), madeFolders);
            // Never mixed into an entry that is there already.
            const bool taken = QFileInfo::exists(keepEntry);
            if (taken || !services.MakeFolder(keepEntry)) {
                putFilesBack(services, placements, madeFolders);
                return failed(SaveOperation::Status::KeepFailed,
                              {false, keepEntry,
                               std::make_error_code(taken ? std::errc::file_exists
                                                          : std::errc::permission_denied)});
            }
            madeFolders << keepEntry;
        }
        const QString partFolder = paths::join(keepEntry, p.file.part);
        if (!ensureFolder(services, partFolder, madeFolders)) {
            putFilesBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::KeepFailed,
                          {false, partFolder, std::make_error_code(std::errc::permission_denied)});
        }
        const QString kept = paths::join(partFolder, QFileInfo(p.file.live).fileName());
        const fileops::Outcome moved = services.MoveEntry(p.file.live, kept);
        if (!moved.ok) {
            putFilesBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::KeepFailed, moved);
        }
        p.kept = kept;
    }

    // Renames in one folder: the copies' content takes the places.
    for (FilePlacement& p : placements) {
        const fileops::Outcome placed = services.MoveEntry(p.staging, p.file.live);
        if (!placed.ok) {
            putFilesBack(services, placements, madeFolders);
            return failed(SaveOperation::Status::CommitFailed, placed);
        }
        p.committed = true;
    }
    if (!madeFolders.contains(keepEntry))
        return {SaveOperation::Status::Done, {}, QString()};
    writeSingleFilesNote(keepEntry);
    return {SaveOperation::Status::Done, {}, keepEntryName};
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
