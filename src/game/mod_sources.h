#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Which entries of a MOD folder today's game loads, and where Steam keeps the
// Workshop items it loads besides: names only, no I/O.
namespace game {

// The game takes a plain file as a MOD only when its name ends in ".pak" in
// exactly this case; anything else (.modpak, .modinfo, readme.txt) it logs as
// unrecognised and skips.
bool isPakName(const QString& fileName);

// Names starting with "_" or "." are hidden from the game's loader.
bool isSkippedByGame(const QString& name);

// The MODs the game finds in one folder: the sub-folders, then the .pak files,
// each group in the listing's order, skipped names left out.
QStringList todaysModEntries(const QStringList& folderNames, const QStringList& fileNames);

// Steam's application number of the game, the name of its Workshop folder.
inline const QString kSteamAppId = QStringLiteral("211820");

// The Workshop folder of the Steam library the game root lies in
// (<library>/steamapps/common/<game> gives
// <library>/steamapps/workshop/content/211820), with native separators;
// nothing for a root outside a Steam library. Steam on Windows may spell the
// folder "SteamApps", so the names are compared without case.
std::optional<QString> workshopContentFolder(const QString& gameRoot);

} // namespace game
