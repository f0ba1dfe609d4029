#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The copies today's game keeps of a player's saves by itself: beside each
// character in storage/player, `<uuid>.player.bakN` and `<uuid>.shipworld.bakN`
// (rotated each time the character is chosen, bak1 the newest; three unless
// the game's playerBackupFileCount says otherwise), and in storage/universe
// each file that failed to load, set aside as `<name>.<milliseconds>.fail`
// before the game made a fresh one. What the backup panel lists to recover
// from; nothing here changes a file.
namespace game {

// The identifier of a character's versioned JSON file.
inline const QString kPlayerIdentifier = QStringLiteral("PlayerEntity");

// The character's name as the game stores it (the "name" of its "identity"
// object) in the content of a .player file; nothing when the content has no
// such string or it is empty.
std::optional<QString> playerName(const QJsonValue& content);
// The name in a .player file or one of its copies; nothing when the file
// cannot be read or holds no character.
std::optional<QString> readPlayerName(const QString& path);

// One of a character's files.
struct SaveFile {
    QString path;
    // 0 for the live file, N for the copy `.bakN`.
    int copyNumber = 0;
    QDateTime modified;
    friend bool operator==(const SaveFile&, const SaveFile&) = default;
};

struct CharacterCopies {
    // The 32 hexadecimal digits that name the character's files.
    QString uuid;
    // From the live .player, else from the newest copy that holds one.
    std::optional<QString> name;
    std::optional<SaveFile> player;
    std::optional<SaveFile> shipworld;
    // The copies, newest first.
    QList<SaveFile> playerCopies;
    QList<SaveFile> shipworldCopies;
};

// A file of the universe the game set aside because it failed to load.
struct FailedFile {
    QString path;
    // The name it had, which a fresh file now carries: "12_34_-5_6.world".
    QString originalName;
    // When the game set it aside: the milliseconds in its name, else (a name
    // without them) the file's modification time.
    QDateTime failedAt;
    bool timeFromName = false;
    friend bool operator==(const FailedFile&, const FailedFile&) = default;
};

struct GameCopies {
    // By name (characters without one last, by uuid).
    QList<CharacterCopies> characters;
    // Newest first.
    QList<FailedFile> failedFiles;
};

// Reads the two folders (storage/player and storage/universe); a missing
// folder gives nothing. Every character with a live file or a copy is listed.
// Reads the live .player of each character, and its copies only when that
// gives no name.
GameCopies gameCopiesIn(const QString& playerFolder, const QString& universeFolder);

} // namespace game
