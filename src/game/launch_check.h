#pragma once

#include "game/mod_metadata.h"

#include <QList>
#include <QString>
#include <QStringList>

// What today's game would stumble over in its MODs, found before it starts:
// the game gathers every folder and .pak of its asset directories and of the
// Workshop items, and refuses to start on a missing requirement or on
// metadata it cannot read, keeps only one of two MODs of the same name, and
// passes over files it does not know.
namespace game {

class Installation;

enum class LaunchFindingKind {
    MissingRequirement, // the game refuses to start
    BrokenMetadata,     // the game stops while it gathers its MODs
    DuplicateName,      // the game loads one of them only
    IgnoredFile,        // the game passes over it
};

// A MOD folder, .pak or other entry the game meets.
struct ModEntry {
    QString path;
    bool workshop = false; // inside a Workshop item, managed by Steam
    friend bool operator==(const ModEntry&, const ModEntry&) = default;
};

struct LaunchFinding {
    LaunchFindingKind kind;
    // The MOD or file concerned (a duplicate name: the one the game loads).
    ModEntry entry;
    // The missing MOD's name, or the name two MODs share.
    QString name;
    // A duplicate name: the MODs the game leaves out.
    QList<ModEntry> others;
    // Broken metadata: what cannot be read.
    MetadataProblem problem = MetadataProblem::None;
    int errorLine = 0;

    friend bool operator==(const LaunchFinding&, const LaunchFinding&) = default;
};

// Where the game gathers MODs from.
struct ModPlaces {
    // Folders whose files the user manages: everything found is reported.
    QStringList modFolders;
    // The Workshop items' folders, read after the MOD folders.
    QStringList workshopItems;
    // The game's own assets: read only to find a name some MOD requires.
    QStringList gameAssetFolders;
};

// Today's layout: the asset directories of sbinit.config (the game's own
// assets apart) and the Workshop items of the library. The 2014 layout has
// nothing to check.
ModPlaces modPlacesOf(const Installation& installation);

// The findings, in this order: missing requirements, broken metadata,
// duplicate names, ignored files; within each, in the order the game meets
// the MODs.
QList<LaunchFinding> checkMods(const ModPlaces& places);

// checkMods over modPlacesOf; nothing for the 2014 layout.
QList<LaunchFinding> checkBeforeLaunch(const Installation& installation);

} // namespace game
