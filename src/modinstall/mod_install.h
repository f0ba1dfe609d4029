#pragma once

#include "game/game_installation.h"
#include "journal/journal.h"
#include "modinstall/archive_reader.h"
#include "modinstall/mod_detection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Installing the MODs of a downloaded archive or .pak, one transaction per
// archive, the way a package manager installs: every MOD is unpacked beside
// the MOD folder and renamed into place only once all are whole; a copy it
// replaces is first renamed aside, and put in the trash only after the new
// one is in place. Any failure renames everything back; the journal does the
// same at the next start for an install that was cut off.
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

// What the commit needs besides the plan.
struct CommitContext {
    journal::Journal* journal = nullptr;
    QString gameRoot;
    // The backup entry that takes the replaced copies the trash cannot:
    // "<game>/Backup/安装前_<date and time>", made only when one goes there.
    QString keepEntry;
    // Asked right before the switch: true refuses it, with nothing changed.
    std::function<bool()> gameRunning;
};

struct CommitOutcome {
    bool ok = true;
    bool refusedWhileGameRuns = false; // nothing changed, the staging removed
    QString failure;                   // in the player's words
    QStringList installed;             // the new MODs' paths
    QStringList keptAt;                // replaced copies that went elsewhere than the trash
    // After a failure, each entry that could not be renamed back, and where
    // it lies now, in the player's words; the staging folder is then kept.
    QStringList notPutBack;
};

// Switches the staged MODs in through the journal, so that a kill at any
// point leaves the MOD folders as before or as after. Each MOD is first
// brought beside its place under a hidden name (a rename, or a copy where the
// staging lies on another volume); then every copy of its name in the MOD
// folder and in the disabled folder is renamed aside beside itself, and the
// new ones renamed in. Only then do the replaced copies leave: into the
// trash, or where it cannot take them into keepEntry ("<keepEntry>/mods/<name>",
// with the entry's manifest). The staging folder goes at the end, or on any
// failure, unless a replaced copy could not be put back.
CommitOutcome commit(const InstallPlan& plan, const QString& stagingFolder,
                     const CommitContext& context);

// Removes a staging folder whose MODs are not wanted.
void discardStaging(const QString& stagingFolder);

// The missing requirements of the new MODs as the check before launch finds
// them: one line each, empty when there is none.
QStringList missingRequirementLines(const game::Installation& game,
                                    const QStringList& installedPaths);

} // namespace modinstall
