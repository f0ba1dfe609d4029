#pragma once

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

// A name holding "*" or "?" (possible on Linux only) would be read as a
// pattern by a file delete and take other files with it.
bool looksLikePattern(const QString& name);

} // namespace modlists
