#pragma once

#include "game/mod_metadata.h"

#include <QList>
#include <QString>
#include <QStringList>

// What today's game would stumble over in its MODs, found before it starts:
// the game gathers every folder and .pak of its asset directories and of the
// Workshop items, and refuses to start on a missing requirement, a cycle of
// requirements, a boot file or metadata it cannot read, or a load-order key of
// the wrong type; it keeps only one of two MODs of the same name, and passes
// over files it does not know.
namespace game {

class Installation;

enum class LaunchFindingKind {
    MissingRequirement, // the game refuses to start
    DependencyCycle,    // the game refuses to start
    BrokenBootFile,     // sbinit.config: the game cannot start at all
    BrokenMetadata,     // the game stops while it gathers its MODs
    WrongType,          // a load-order key the game cannot take: it stops too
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
    LaunchFindingKind kind = LaunchFindingKind::IgnoredFile;
    // The MOD or file concerned (a duplicate name: the one the game loads, or
    // one of those it may load; a cycle: its first MOD in the game's order).
    ModEntry entry;
    // The missing MOD's name, or the name two MODs share; a broken boot file:
    // the key it lacks or holds with the wrong type.
    QString name;
    // A duplicate name: the MODs the game leaves out (or, when the kept one
    // cannot be known, every other MOD of the name). A cycle: its other MODs.
    QList<ModEntry> others;
    // Broken metadata: what cannot be read.
    MetadataProblem problem = MetadataProblem::None;
    int errorLine = 0;
    // A wrong type: the load-order keys concerned, in kLoadOrderKeys' order.
    QStringList keys;
    // A duplicate name: two or more Workshop items share the highest
    // priority. Steam hands the game its items in an order of its own
    // (GetSubscribedItems), which nothing on disk tells, and the later one met
    // wins, so which of them the game keeps cannot be known.
    bool keptUnknown = false;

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

// The findings, in this order: missing requirements, dependency cycles,
// broken metadata and wrong types, duplicate names, ignored files; within
// each, in the order the game meets the MODs.
QList<LaunchFinding> checkMods(const ModPlaces& places);

// A broken boot file first, then checkMods over modPlacesOf; nothing for the
// 2014 layout.
QList<LaunchFinding> checkBeforeLaunch(const Installation& installation);

} // namespace game
