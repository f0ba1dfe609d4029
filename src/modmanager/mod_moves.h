#pragma once

#include "journal/journal.h"
#include "platform/files/file_operations.h"

#include <QString>
#include <QStringList>
#include <functional>

// Disable, enable and delete of one MOD (folder, packed file or link), whole
// or nothing even when the program is killed in the middle or the two MOD
// folders lie on different volumes. No widget: the MOD manager runs these off
// the window's thread, the crash-point scenarios run them as they are.
namespace modmoves {

// Asked right before the step that changes the MOD folders; true refuses it
// (the game or its server started meanwhile).
using GameRunning = std::function<bool()>;

struct Result {
    files::Outcome outcome; // a failure says what failed and where
    bool refusedWhileGameRuns = false;
    // After a failed switch: what could not be put back, and where it lies.
    QStringList notPutBack;
    bool ok() const { return outcome.ok && !refusedWhileGameRuns; }
};

// Moves the MOD at `from` to `to`, which must not exist. On one volume a
// rename. Where the rename answers EXDEV (another disk, a link or mount to
// one), through the journal: the MOD is copied to a hidden name beside `to`,
// renamed into place once whole, and only then deleted at `from`. The title
// names the operation for the next start's message ("停用「x」").
Result moveMod(journal::Journal& journal, const QString& gameRoot, const QString& title,
               const QString& from, const QString& to, const GameRunning& gameRunning);

// Deletes the MOD for good, through the journal: renamed to a hidden name
// beside it, then deleted. A MOD holding something that cannot be deleted (a
// read-only file) is refused with nothing changed, naming that entry; a
// delete that still leaves part of it (sourceLeftBehind) names what stayed.
Result deleteForGood(journal::Journal& journal, const QString& gameRoot, const QString& title,
                     const QString& path, const GameRunning& gameRunning);

// The first entry under path (itself included, links not followed into)
// that a delete would have to leave; empty when there is none.
QString firstUndeletable(const QString& path);

} // namespace modmoves
