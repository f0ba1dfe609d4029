#pragma once

#include "game/game_installation.h"
#include "modinstall/archive_reader.h"
#include "modinstall/mod_detection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Installing the MODs of a downloaded archive or .pak, one transaction per
// archive, the way a package manager installs: every MOD is unpacked beside
// the MOD folder (same volume) and renamed into place only once all are whole;
// a copy it replaces is first renamed aside, and put in the trash only after
// the new one is in place. Any failure renames everything back.
namespace modinstall {

// The picker's patterns for a layout: the archives, and the packed MODs the
// game of that layout loads.
QStringList installablePatterns(game::Layout layout);
// Whether a file of this name can be installed (a drop, a finished download).
bool isInstallableName(const QString& fileName, game::Layout layout);

struct PlannedMod {
    FoundMod found;
    QString title;                 // from its metadata; empty when it names nothing
    QString version;               // the MOD's own version from its metadata
    bool replacesEnabled = false;  // a MOD of its name lies in the MOD folder
    bool replacesDisabled = false; // or in the folder of disabled MODs
    QString oldVersion;
};

struct InstallPlan {
    QString archivePath;
    // The archive as it was read for the plan, still open: stage unpacks
    // these very bytes, whatever becomes of the file meanwhile.
    std::shared_ptr<QIODevice> archive;
    // Its entries as they were judged; stage meets exactly these or stops.
    QList<ArchiveEntry> entries;
    // Why nothing will be installed, in the player's words; empty otherwise.
    QString refusal;
    QList<PlannedMod> mods;
    qint64 archiveBytes = 0;
    qint64 unpackedBytes = 0;
    bool packedModItself = false; // the file is a .pak (.modpak) to copy as it is
    QString modsFolder;
    QString disabledModsFolder;
    bool ok() const { return refusal.isEmpty(); }
};

// Reads the archive's headers and metadata and decides what it would
// install; nothing is written. freeBytes is the space left on the MOD
// folder's volume (negative: ask the system).
InstallPlan planInstall(const QString& archivePath, const game::Installation& game,
                        qint64 freeBytes = -1);

// The question asked before anything is written: what will be installed and
// what it replaces.
QString questionText(const InstallPlan& plan);

struct StageOutcome {
    bool ok = true;
    bool cancelled = false;
    QString failure; // in the player's words
    QString stagingFolder;
};

// Unpacks every MOD of the plan into a new hidden folder beside the MOD
// folder, from the archive the plan holds open. On failure nothing of it is
// left. Touches no widget.
StageOutcome stage(const InstallPlan& plan, const UnpackControl& control);

// Moves a replaced copy where the player can get it back; false when the
// system keeps no trash there.
using MoveToTrash = std::function<bool(const QString& path)>;
// A rename that never replaces: 0 or an errno value (fileops::renameNoReplace).
using RenameEntry = std::function<int(const QString& from, const QString& to)>;

struct CommitOutcome {
    bool ok = true;
    QString failure;       // in the player's words
    QStringList installed; // the new MODs' paths
    QStringList keptAt;    // replaced copies that went elsewhere than the trash
    // After a failure, each entry that could not be renamed back, and where
    // it lies now, in the player's words; the staging folder is then kept.
    QStringList notPutBack;
};

// Renames the staged MODs into place (see the namespace's comment). Replaced
// copies that the trash does not take go to keepFolder (a folder of their
// own, made when needed: "<keepFolder>/mods/<name>"). The staging folder is
// removed, unless a replaced copy could go nowhere else or could not be put
// back after a failure.
CommitOutcome commit(const InstallPlan& plan, const QString& stagingFolder,
                     const MoveToTrash& moveToTrash, const QString& keepFolder,
                     const RenameEntry& rename = {});

// Removes a staging folder whose MODs are not wanted.
void discardStaging(const QString& stagingFolder);

// The missing requirements of the new MODs as the check before launch finds
// them: one line each, empty when there is none.
QStringList missingRequirementLines(const game::Installation& game,
                                    const QStringList& installedPaths);

} // namespace modinstall
