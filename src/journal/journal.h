#pragma once

#include "platform/files/file_operations.h"

#include <QList>
#include <QString>
#include <QStringList>

// The journal of the operations that change a player's files, so that each
// is whole or nothing even when the program is killed or the power fails in
// the middle. The model is a package manager's: before the first change a
// small record naming every step is written and flushed; the new state is
// built under hidden names first (scratch), then switched in by renames on
// one volume (commit), then what the commit set aside is taken away (finish).
// Every step can be done again: a rename whose source is gone and whose
// target is there is done. At the next start, or before the next operation
// on the same game folder, an unfinished record is finished: rolled forward
// once every rename of its commit is on disk, rolled back otherwise.
namespace journal {

// A rename that never replaces its target.
struct Rename {
    QString from;
    QString to;
};

// What is done with an entry once the commit is whole.
struct FinishStep {
    enum class Kind {
        Move,   // from → to, across volumes by a copy that is renamed into place when whole
        Delete, // from is removed with everything under it
        Trash,  // from goes to the system's trash; when the trash cannot take it, Move to `to`
        // A folder made hidden for what the steps before might put in it (an
        // entry of the backup list): Move when it holds a visible entry,
        // otherwise Delete, so that no empty entry appears.
        MoveUnlessBare,
    };
    Kind kind = Kind::Move;
    QString from;
    QString to;
};

struct Record {
    QString operation; // restore, install, move, delete, backup, prune, game-copies
    QString gameRoot;  // the game folder it works on
    // What the player reads of it, as the object of a sentence: 还原「自动_…」.
    QString title;
    // Made before the commit (stagings, a hidden new backup entry): removed
    // when the operation is rolled back.
    QStringList scratch;
    // The switch from the old state to the new, in order, each rename within
    // one volume.
    QList<Rename> commit;
    // Done once every rename of the commit is, in order.
    QList<FinishStep> finish;
    // Removed at the very end, when empty or not (stagings emptied by the
    // commit).
    QStringList discard;
    // Where what the operation replaced is kept, for the player's message.
    QString keptWhere;
    // The sentences the player reads when the next start rolls the operation
    // back or forward; made from the title when empty.
    QString rolledBackText;
    QString rolledForwardText;

    // Kept by the journal.
    // RolledBack: every rename of the commit is undone, what is left is to
    // remove the scratch; from then on the disk no longer tells how far the
    // commit came, so the record says it.
    enum class Phase { Prepare, Commit, Finish, RolledBack };
    Phase phase = Phase::Prepare;
    QString file;
};

// How an operation, or the recovery of one, went.
struct Result {
    bool ok = true;
    files::Outcome failure; // the step that failed
    // After a failed commit or recovery: every entry that could not be put
    // back, and where it lies now, in the player's words.
    QStringList notPutBack;
};

class Journal {
public:
    // The records live in folder (made when needed), one file each.
    explicit Journal(QString folder);

    const QString& folder() const { return m_folder; }

    // Writes the record, flushed to disk, before anything changes. A record
    // that cannot be written refuses the operation.
    files::Outcome begin(Record& record);

    // The scratch is whole: it is flushed to disk, the record moves to the
    // commit, and the renames run. A rename that fails undoes those done
    // before it, removes the scratch and the record, and says what failed
    // (and what could not be put back, whose record then stays for the next
    // start to try again).
    Result commit(Record& record);

    // Runs the finish steps and removes the discard entries and the record.
    // A step that fails leaves the record for the next start.
    Result finish(Record& record);

    // Abandons an operation before its commit: removes the scratch and the
    // record.
    void abandon(Record& record);

    // Finishes every record left by an earlier run (of gameRoot only, when
    // given): one sentence each, in the player's words, of what was found and
    // done. Records of other game folders stay.
    QStringList recover(const QString& gameRoot = QString());

    // The records waiting, for tests and the recovery.
    QList<Record> unfinished() const;

private:
    QString m_folder;
};

// Flushes to disk everything written under entry (a file or a folder tree),
// so that a rename made after it never shows a file whose content was still
// in memory when the power failed.
void flushWritten(const QString& entry);

} // namespace journal
