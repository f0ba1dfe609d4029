/*
 * Picks out, by name alone, the entries of a MOD folder the game loads, and derives the Workshop
 * folder from a game root's path by replacing its last two parts.
 */
#include "game/mod_sources.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace game {

bool isPakName(const QString& fileName) {
    return fileName.endsWith(u".pak"_s, Qt::CaseSensitive);
}

bool isSkippedByGame(const QString& name) {
    return name.startsWith(u'_') || name.startsWith(u'.');
}

QStringList todaysModEntries(const QStringList& folderNames, const QStringList& fileNames) {
    QStringList entries;
    // Folders are listed before .pak files, keeping each list's own order; an empty folder name is
    // dropped.
    for (const QString& name : folderNames)
        if (!name.isEmpty() && !isSkippedByGame(name))
            entries << name;
    for (const QString& name : fileNames)
        if (isPakName(name) && !isSkippedByGame(name))
            entries << name;
    return entries;
}

std::optional<QString> workshopContentFolder(const QString& gameRoot) {
    QStringList parts = QDir::fromNativeSeparators(gameRoot).split(u'/');
    // Trailing separators leave empty parts; dropping them lets a root given with or without a
    // final slash resolve alike.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // <library>/steamapps/common/<game>: at least a library, steamapps, common
    // and the game's own folder.
    if (parts.size() < 3)
        return std::nullopt;
    const qsizetype common = parts.size() - 2;
    if (parts.at(common).compare(u"common"_s, Qt::CaseInsensitive) != 0 ||
        parts.at(common - 1).compare(u"steamapps"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // For example, "D:/Lib/steamapps/common/<game>/" becomes parts ending at "steamapps", then
    // "D:/Lib/steamapps/workshop/content/211820".
    parts.resize(common);
    parts << u"workshop"_s << u"content"_s << kSteamAppId;
    return QDir::toNativeSeparators(parts.join(u'/'));
}

} // namespace game
