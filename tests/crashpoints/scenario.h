#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// A scenario of the crash-point test: one operation on a player's files, run
// by run_crashpoints.py as `<scenario> <mode> <folder>` with the modes
//   setup    lay out the game folder of the test in folder
//   run      do the operation (killed by the shim at a step, or whole)
//   recover  what the next start does: the journal finishes what it finds
//   check    exit 1, naming each fault, unless the state on disk is whole
// The journal of every mode is <folder>/journal.
namespace crashpoints {

struct Scenario {
    std::function<void(const QString& folder)> setup;
    // True when the operation says it succeeded.
    std::function<bool(const QString& folder)> run;
    // The faults of the state on disk after a run or a recovery; none when
    // it is whole.
    std::function<QStringList(const QString& folder)> check;
};

int runScenario(int argc, char** argv, const Scenario& scenario);

// Every file and link under folder by its path relative to folder: a file's
// content, a link's "-> target"; folders show through what they hold, an
// empty one as "<empty folder>".
QMap<QString, QByteArray> snapshot(const QString& folder);

// Writes each file of the map under folder, making the folders on the way.
void lay(const QString& folder, const QMap<QString, QByteArray>& files);

// The hidden entries (names starting with ".") directly in each folder, by
// full path: what an operation cut off must not leave behind.
QStringList hiddenEntries(const QStringList& folders);

// The records of the journal that no recovery has finished.
QStringList unfinishedRecords(const QString& folder);

// The files of the map with prefix put before each path.
QMap<QString, QByteArray> prefixed(const QString& prefix, const QMap<QString, QByteArray>& files);

// The faults of what an operation left behind: each hidden entry directly in
// the folders, and each record of the journal of the test's folder that no
// recovery finished.
QStringList leftovers(const QString& folder, const QStringList& folders);

// The part of a snapshot whose paths start with prefix, the prefix taken off.
QMap<QString, QByteArray> under(const QMap<QString, QByteArray>& files, const QString& prefix);

} // namespace crashpoints
