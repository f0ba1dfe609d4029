#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

// The game's versioned JSON files ("SBVJ01"): a character (.player), the
// universe's tempworlds.index, a client context. The reader takes the whole
// file and refuses a damaged or hostile one with an error value, never
// allocating for a length the file cannot hold.
namespace game {

enum class VersionedJsonError {
    None,
    CannotOpen,    // the file cannot be opened
    WrongMagic,    // the first 6 bytes are not "SBVJ01"
    Truncated,     // the file ends inside the header or the value
    BadNumber,     // a variable-length integer runs past 10 bytes
    CountTooLarge, // a count or length more than the rest of the file could hold
    BadTypeTag,    // a value of a type the game does not know
    NestedTooDeep, // arrays and objects nested deeper than kMaxVersionedJsonDepth
};

// A character's file nests items in bags and the state mods' scripts keep;
// real ones stay far below this.
inline constexpr int kMaxVersionedJsonDepth = 256;
// A longer string is refused, so a forged length never leads to a huge
// allocation.
inline constexpr qint64 kMaxVersionedJsonStringBytes = 16 * 1024 * 1024;

struct VersionedJson {
    VersionedJsonError error = VersionedJsonError::None;
    // What the content is ("PlayerEntity" for a character); the game refuses
    // a file whose identifier is not the one it expects.
    QString identifier;
    // The content's version, from which the game's update scripts bring it
    // forward; files the game writes always carry one.
    std::optional<quint32> version;
    // Integers and floating-point numbers both arrive as JSON numbers.
    QJsonValue content;

    bool ok() const { return error == VersionedJsonError::None; }
};

// Reads a whole file from the start of a random-access device open for
// reading. Bytes after the value are ignored, as the game ignores them.
VersionedJson readVersionedJson(QIODevice& device);
// Opens the file and reads it.
VersionedJson readVersionedJsonFile(const QString& path);

} // namespace game
