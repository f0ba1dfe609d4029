#pragma once

#include "backup/save_transactions.h"
#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "journal/journal.h"
#include "platform/files/file_operations.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The entries of the backup list that the program makes and takes away. An
// entry is built under a hidden name in the backup root with its manifest,
// and renamed into place only when whole; an entry taken away is first
// renamed to a hidden name, then deleted. Each is one operation of the
// journal, so a crash at any point leaves the list as it was before or as it
// would be after, and the next start removes what is left half made. Touches
// no widget, so it may run on a worker thread.
namespace backup {

struct EntryOutcome {
    enum class Status {
        Done,
        NothingToDo, // none of the parts is there: no entry was made
        Failed,      // nothing changed, or what could not be put back is named
    };
    Status status = Status::Done;
    files::Outcome failure; // Failed: the step that failed
    QStringList notPutBack; // Failed: what is not where it was, in the player's words
    // Done, but an older entry to be taken away could not be deleted whole:
    // the file that stayed and why. Its rest lies under a hidden name.
    files::Outcome pruneFailure;

    bool done() const { return status == Status::Done; }
};

// Where an entry is built and where one taken away goes before it is
// deleted: hidden names beside it in the backup root.
QString stagingFolderOf(const QString& entryFolder);
QString removedFolderOf(const QString& entryFolder);
// Whether a name of the backup root is one of those hidden names.
bool isTransientName(const QString& name);

// The entries of the backup root whose manifest says Automatic, newest first
// (by the manifest's time, then the name).
QStringList automaticEntriesNewestFirst(const QString& backupRoot);

// Makes the entry entryName of the backup root from those of parts that are
// there (a part not made yet by the game is left out), with a manifest of
// kind and time. A file unchanged from its counterpart in linkUnchangedFrom
// (an entry of the root, or empty) may become a hard link to it, as the copy
// step decides.
EntryOutcome makeEntry(journal::Journal& journal, const game::Installation& game,
                       const QString& entryName, const QList<SavePart>& parts,
                       game::BackupKind kind, const QDateTime& time, const CopyStep& copy,
                       const QString& linkUnchangedFrom = QString());

// The backup before a launch: the saves (player and universe) into the
// automatic entry entryName, a file unchanged since the newest automatic
// entry a hard link to it; in the same operation, only the newest `keep`
// automatic entries stay (by their manifests: an entry the player made or
// named like an automatic one is never taken away).
EntryOutcome automaticBackup(journal::Journal& journal, const game::Installation& game,
                             const QString& entryName, int keep, const QDateTime& time,
                             const CopyStep& copy);

// Deletes the entry entryName of the backup root for good: renamed to a
// hidden name, then deleted. The failure names the file that stayed and why.
files::Outcome deleteEntryForGood(journal::Journal& journal, const game::Installation& game,
                                  const QString& entryName);

} // namespace backup
