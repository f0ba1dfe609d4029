#pragma once

#include "game/backup_manifest.h"
#include "game/game_installation.h"
#include "platform/files/file_operations.h"

#include <QList>
#include <QString>
#include <functional>

class FileSystem;
class Processes;

// The operations that change a player's saves, each whole or nothing: what
// is new is made beside its place first and put there by renames, and what it
// replaces is kept as an entry of the backup list.
namespace backup {

// One folder of the saves, by the name an entry gives it, and where the game
// keeps it.
struct SavePart {
    QString name; // player, universe or mods
    QString liveFolder;
};

// The three folders an entry can hold: player, universe and mods.
QList<SavePart> saveParts(const game::Installation& game);
// The saves proper, player and universe: what an automatic backup takes.
QList<SavePart> gameSaves(const game::Installation& game);

// Copies one folder tree to a new place, a file unchanged from its
// counterpart under linkUnchangedFrom (if given) as a hard link; says why it
// failed. Called on the thread the operation runs on.
using CopyStep = std::function<files::Outcome(const QString& from, const QString& to,
                                              const QString& linkUnchangedFrom)>;

struct SaveOperation {
    enum class Status {
        Done,
        NothingToDo,  // no part or file to restore, or no save to back up
        KeepFailed,   // the current saves could not be kept: nothing changed
        CopyFailed,   // a copy broke off: nothing changed
        CommitFailed, // a rename failed: everything was put back, except notPutBack
        GameRunning,  // the game started before the saves were switched: nothing changed
    };
    Status status = Status::Done;
    files::Outcome failure; // what failed, unless Done or NothingToDo
    QString keptEntry;      // the entry that holds what a restore replaced
    // After a failed commit: each folder or file that could not be put back,
    // with where it lies now, in the player's words.
    QStringList notPutBack;
    // Done, but what was replaced could not be moved into keptEntry (failure
    // says why): it lies beside the saves until the next start moves it.
    QString keptAside;
    // What the journal found and finished of an operation cut off earlier,
    // one sentence each, to be told before this operation's own outcome.
    QStringList recovered;

    bool done() const { return status == Status::Done; }
};

// Runs heavy file work (the renames and the moves of a restore, which may
// copy between volumes) off the window's thread and returns when it is done;
// without one, the work runs in place.
using RunAside = std::function<void(const std::function<void()>& work)>;

// The journal of journalFolder makes it whole or nothing; processes tells
// whether the game runs, asked again right before the switch.
//
// Replaces what the entry holds with the entry's copy: each whole part
// folder, or for an entry of single files or of MODs kept before an install
// (its manifest says which) exactly those files or MODs. What it replaces is
// kept in a new entry keepEntryName (made only when there is something to
// keep). The copies are made beside what they replace, the game-running
// check is made again, and the switch is a set of renames on one volume
// under the journal; only then is what was replaced moved into the entry.
// Missing parent folders are made. A part that is a link (or a junction) to a
// folder elsewhere is restored into that folder, and the link stays.
SaveOperation restoreEntry(FileSystem& fileSystem, Processes& processes,
                           const QString& journalFolder, const game::Installation& game,
                           const QString& entryName, const QString& keepEntryName,
                           const CopyStep& copy, const RunAside& aside = {});

// Beside the part folders of an entry that holds single files only
// (game/backup_manifest.h).
inline const QString& kSingleFilesNote = game::kSingleFilesNote;

// One of the game's own copies of a save brought back over the live file.
struct FileRestore {
    QString copy; // <uuid>.player.bakN, <uuid>.shipworld.bakN or <name>.<milliseconds>.fail
    QString live; // the file it replaces: <uuid>.player, <uuid>.shipworld or <name>
    QString part; // the entry folder the live file is kept in: player or universe
};

// Puts the content of each copy in place of its live file, all or none. The
// copies stay where they are: the game rotates its .bakN files itself and a
// .fail file is the player's only other copy of that world. Each live file
// that exists is first moved into keepEntryName/part (the entry is made only
// when something is kept), so the restore can be undone from the backup list.
// A live file that is missing (the game deletes a .shipworld it cannot load)
// is simply brought back.
SaveOperation restoreFiles(FileSystem& fileSystem, Processes& processes,
                           const QString& journalFolder, const game::Installation& game,
                           const QList<FileRestore>& restores, const QString& keepEntryName,
                           const RunAside& aside = {});

} // namespace backup
