#pragma once

#include "game/game_installation.h"
#include "game/mod_metadata.h"

#include <QString>
#include <QStringList>

// How the installed MOD lists are read from folder listings: names only, the
// panel never looks inside a MOD.
namespace modlists {

// A plain file counts as a packed MOD only when its name ends in ".modpak" in
// exactly this case; "y.MODPAK" is not one.
bool isPackedModName(const QString& fileName);

// The entries of one MOD folder: every sub-folder first, then the packed
// files, each group in the order the listing gave.
QStringList modEntries(const QStringList& folderNames, const QStringList& fileNames);

// The entries a list offers in the installation's layout: the 2014 layout's
// folders and .modpak files as above; today's folders and .pak files that the
// game loads (game::todaysModEntries).
QStringList modEntries(game::Layout layout, const QStringList& folderNames,
                       const QStringList& fileNames);

// Workshop items are listed with this mark before their title.
inline const QString kWorkshopMark = QStringLiteral("[Steam创意工坊] ");

// The list text of a Workshop item's MOD: the mark, then the title the game's
// Mods menu shows, or the item's number when the metadata names nothing.
QString workshopEntryText(const game::ModMetadataRead& read, const QString& itemId);

// What the details line shows of a MOD: the title, author, version and
// required MODs on the first line, the description on the second. Metadata
// that cannot be read gives one line that says so and why.
QStringList detailLines(const game::ModMetadataRead& read, const QString& entryName,
                        bool fromWorkshop);

} // namespace modlists
