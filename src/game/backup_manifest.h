#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The program's own note in each backup entry it makes: what kind of entry it
// is, which part folders it holds, and when it was made. The list and the
// pruning of automatic entries go by it, never by the entry's name, which the
// player may choose. Hidden, and never copied into the saves: a restore copies
// only the part folders.
namespace game {

enum class BackupKind {
    Manual,
    Automatic,
    BeforeRestore,
    BeforeInstall,
    SingleFiles,
    ProfileSaves
};

struct BackupManifest {
    BackupKind kind = BackupKind::Manual;
    QStringList parts; // the part folders it holds: player, universe, mods
    QStringList items; // SingleFiles: "player/<file>"…; BeforeInstall: "mods/<name>"…; else empty
                       // (whole parts)
    QDateTime time; // when it was made
};

inline const QString kBackupManifestName = QStringLiteral(".quillmere-entry.json");

// Beside the part folders of an entry that holds single files only (what a
// restore of the game's own copies replaced): restoring such an entry puts
// back those files and leaves the others of the folder alone.
inline const QString kSingleFilesNote = QStringLiteral("单个文件备份说明.txt");

// The manifest of an entry folder; nothing when it has none or it cannot be read.
std::optional<BackupManifest> readBackupManifest(const QString& entryFolder);
// Written and flushed to disk (QSaveFile); false when it could not be.
bool writeBackupManifest(const QString& entryFolder, const BackupManifest& manifest);
// The kind of an entry: its manifest's; without one, SingleFiles when it holds
// the single-files note, otherwise Manual (older and hand-made entries).
BackupKind backupKindOf(const QString& entryFolder);

} // namespace game
