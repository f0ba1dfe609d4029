/*
 * Finds the first MOD that brings Chinese glyphs, judging each by the words in its metadata or by
 * the font files it holds. findFontMod walks each MOD folder and Workshop item in name order,
 * keeps the entries that todaysModEntries passes, and asks isFontMod about each one. A folder is
 * judged by its metadata and by its font/ or fonts/ subfolders; a .pak is judged by its metadata
 * and by the asset paths in its index.
 */
#include "game/font_mods.h"

#include "game/launch_check.h"
#include "game/mod_sources.h"
#include "game/pak_archive.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace game {

namespace {

const QStringList kFontFolders{u"font"_s, u"fonts"_s};
const QStringList kFontFilePatterns{u"*.ttf"_s, u"*.otf"_s};

// Any one hint anywhere in the text counts, so "Fonts Pack" and "My Chinese UI" both match.
bool holdsFontHint(const QString& text) {
    for (const QString& hint : kFontModHints)
        if (text.contains(hint, Qt::CaseInsensitive))
            return true;
    return false;
}

// A MOD folder holds the game's font files the way the game's own assets do.
bool folderHoldsFonts(const QString& modFolder) {
    for (const QString& fontFolder : kFontFolders) {
        const QDir folder(files::join(modFolder, fontFolder));
        // Only files directly inside font/ or fonts/ count; deeper folders are not searched. A
        // missing folder lists nothing.
        if (!folder.entryList(kFontFilePatterns, QDir::Files | QDir::Hidden).isEmpty())
            return true;
    }
    return false;
}

bool isFontMod(const QString& modPath, bool isFolder) {
    if (isFolder) {
        const ModMetadataRead read = readModMetadata(modPath);
        // Metadata that cannot be read still leaves the font files to decide.
        return (read.readable() && namesAFontMod(read.metadata)) || folderHoldsFonts(modPath);
    }
    const PakArchive archive = readPakFile(modPath);
    // An archive that cannot be read is not counted as a font MOD, whatever its name.
    if (!archive.ok())
        return false;
    if (namesAFontMod(modMetadataOf(archive.metadata)))
        return true;
    for (const PakEntry& entry : archive.entries)
        if (isFontAsset(entry.path))
            return true;
    return false;
}

} // namespace

bool namesAFontMod(const ModMetadata& metadata) {
    return (metadata.name && holdsFontHint(*metadata.name)) || holdsFontHint(metadata.friendlyName);
}

bool isFontAsset(const QString& assetPath) {
    bool inFontFolder = false;
    // The folder must open the path: "/fonts/a.ttf" counts, but "/ui/fonts/a.ttf" does not.
    for (const QString& folder : kFontFolders)
        inFontFolder = inFontFolder || assetPath.startsWith(u'/' + folder + u'/');
    return inFontFolder && (assetPath.endsWith(u".ttf"_s, Qt::CaseInsensitive) ||
                            assetPath.endsWith(u".otf"_s, Qt::CaseInsensitive));
}

std::optional<QString> findFontMod(const ModPlaces& places) {
    for (const QString& place : places.modFolders + places.workshopItems) {
        const QDir folder(place);
        const QStringList folders =
            folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : todaysModEntries(folders, files)) {
            const QString path = files::join(place, name);
            // folders.contains tells whether the entry is a folder. The first match in any place
            // ends the search.
            if (isFontMod(path, folders.contains(name)))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace game
