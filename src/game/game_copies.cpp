/*
 * Lists the copies the game keeps of a player's saves by itself, reading only file names,
 * modification times and the name inside .player files. charactersIn groups the files of
 * storage/player by the uuid in their names, sorts each character's copies newest first, names the
 * character from its live .player or else from its copies, and then sorts the characters by name.
 * failedFilesIn takes each .fail file of storage/universe and dates it from the milliseconds in
 * its name when they read as a valid time, or else by its modification time. It then sorts those
 * files newest first, and gameCopiesIn joins both lists.
 */
#include "game/game_copies.h"

#include "game/versioned_json.h"
#include "platform/files/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace game {
namespace {

// `<uuid>.player`, `<uuid>.shipworld` and their copies `.bakN`. The game
// takes only a name that reads as a uuid (32 hexadecimal digits) for a
// character; other files there (metadata, statistics, a half-written
// `.new`) are not a character's.
const QRegularExpression
    kCharacterFile(u"^([0-9a-fA-F]{32})\\.(player|shipworld)(?:\\.bak([1-9][0-9]{0,2}))?$"_s);

// `<name>.<milliseconds>.fail`; the milliseconds part may be missing from a
// name a person wrote.
const QRegularExpression kFailedFile(u"^(.+?)(?:\\.([0-9]+))?\\.fail$"_s);

// Equal times fall back to the copy number, so bak1 comes before bak2 when both carry the same
// time.
bool newerFirst(const SaveFile& a, const SaveFile& b) {
    if (a.modified != b.modified)
        return a.modified > b.modified;
    return a.copyNumber < b.copyNumber;
}

bool byName(const CharacterCopies& a, const CharacterCopies& b) {
    // Named characters come first, and names are compared without case. Names that differ only in
    // case fall back to the exact comparison, so "ann" and "Ann" keep a fixed order, and the uuid
    // settles names that are equal or missing.
    if (a.name.has_value() != b.name.has_value())
        return a.name.has_value();
    if (a.name && *a.name != *b.name) {
        const int folded = a.name->compare(*b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : *a.name < *b.name;
    }
    return a.uuid < b.uuid;
}

QFileInfoList filesIn(const QString& folder) {
    // QDir reads an empty path as the working folder.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryInfoList(QDir::Files, QDir::Name);
}

// The live file is tried first, then the copies in the order they are held, which is newest first
// once charactersIn has sorted them.
std::optional<QString> nameOf(const CharacterCopies& character) {
    if (character.player)
        if (auto name = readPlayerName(character.player->path))
            return name;
    for (const SaveFile& copy : character.playerCopies)
        if (auto name = readPlayerName(copy.path))
            return name;
    return std::nullopt;
}

QList<CharacterCopies> charactersIn(const QString& playerFolder) {
    QMap<QString, CharacterCopies> byUuid;
    for (const QFileInfo& info : filesIn(playerFolder)) {
        const QRegularExpressionMatch match = kCharacterFile.match(info.fileName());
        if (!match.hasMatch())
            continue;
        // The map makes one entry per uuid, whichever of its files is listed first. The key is the
        // uuid exactly as the file name spells it.
        CharacterCopies& character = byUuid[match.captured(1)];
        character.uuid = match.captured(1);
        const bool isPlayer = match.captured(2) == u"player";
        // An empty third capture (no .bakN) gives copyNumber 0, which marks the live file; the
        // pattern allows copy numbers 1 to 999.
        const SaveFile file{files::join(playerFolder, info.fileName()), match.captured(3).toInt(),
                            info.lastModified()};
        if (file.copyNumber == 0)
            (isPlayer ? character.player : character.shipworld) = file;
        else
            (isPlayer ? character.playerCopies : character.shipworldCopies).append(file);
    }

    QList<CharacterCopies> characters;
    for (CharacterCopies& character : byUuid) {
        std::sort(character.playerCopies.begin(), character.playerCopies.end(), newerFirst);
        std::sort(character.shipworldCopies.begin(), character.shipworldCopies.end(), newerFirst);
        character.name = nameOf(character);
        characters.append(std::move(character));
    }
    std::sort(characters.begin(), characters.end(), byName);
    return characters;
}

QList<FailedFile> failedFilesIn(const QString& universeFolder) {
    QList<FailedFile> failed;
    for (const QFileInfo& info : filesIn(universeFolder)) {
        const QRegularExpressionMatch match = kFailedFile.match(info.fileName());
        if (!match.hasMatch())
            continue;
        FailedFile file{files::join(universeFolder, info.fileName()), match.captured(1),
                        info.lastModified(), false};
        bool isNumber = false;
        // For a name without milliseconds the capture is empty, and toLongLong reports it as not a
        // number, so the modification time stays. "a.world.1000.fail" gives the name "a.world" and
        // 1000 ms.
        const qint64 milliseconds = match.captured(2).toLongLong(&isNumber);
        if (isNumber) {
            const QDateTime named = QDateTime::fromMSecsSinceEpoch(milliseconds);
            if (named.isValid()) {
                file.failedAt = named;
                file.timeFromName = true;
            }
        }
        failed.append(std::move(file));
    }
    // Files with the same time are sorted by path, so the order does not depend on the folder
    // listing.
    std::sort(failed.begin(), failed.end(), [](const FailedFile& a, const FailedFile& b) {
        return a.failedAt != b.failedAt ? a.failedAt > b.failedAt : a.path < b.path;
    });
    return failed;
}

} // namespace

std::optional<QString> playerName(const QJsonValue& content) {
    // QJsonValue's index operators give undefined for a missing key or for a value that is not an
    // object, so content without an identity reaches the isString test instead of failing earlier.
    const QJsonValue name = content[u"identity"_s][u"name"_s];
    if (!name.isString() || name.toString().isEmpty())
        return std::nullopt;
    return name.toString();
}

std::optional<QString> readPlayerName(const QString& path) {
    const VersionedJson file = readVersionedJsonFile(path);
    // The identifier test keeps a versioned JSON file of another kind from yielding a name.
    if (!file.ok() || file.identifier != kPlayerIdentifier)
        return std::nullopt;
    return playerName(file.content);
}

GameCopies gameCopiesIn(const QString& playerFolder, const QString& universeFolder) {
    return {charactersIn(playerFolder), failedFilesIn(universeFolder)};
}

} // namespace game
