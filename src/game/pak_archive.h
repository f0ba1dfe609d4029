#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The game's asset archives (.pak, "SBAsset6"): today's MODs are folders or
// such archives, and an archive carries the MOD's metadata in its index. The
// reader takes only the index (metadata and file list), never the files'
// contents, and refuses a damaged or hostile archive with an error value: an
// archive it reads is one whose index the game can read too.
namespace game {

enum class PakError {
    None,
    CannotOpen,       // the file cannot be opened
    WrongMagic,       // the first 8 bytes are not "SBAsset6"
    IndexOutsideFile, // the index offset points at or past the end of the file
    NoIndexHeader,    // no "INDEX" at the index offset
    Truncated,        // the file ends inside the index
    BadNumber,        // a variable-length integer runs past 10 bytes
    CountTooLarge,    // a count or length more than the rest of the file could hold
    BadTypeTag,       // a metadata value of a type the game does not know
    NestedTooDeep,    // metadata nested deeper than kMaxPakJsonDepth
    EntryOutsideFile, // a listed file's bytes lie past the end of the archive
};

// Metadata values with arrays or objects nested deeper than this are refused
// (real metadata nests one or two).
inline constexpr int kMaxPakJsonDepth = 100;
// A longer string in the index is refused, so a forged length never leads to a
// huge allocation.
inline constexpr qint64 kMaxPakStringBytes = 16 * 1024 * 1024;

// One file inside the archive: its asset path ("/items/x.item"), where its
// bytes start and how many there are.
struct PakEntry {
    QString path;
    quint64 offset = 0;
    quint64 size = 0;
    friend bool operator==(const PakEntry&, const PakEntry&) = default;
};

struct PakArchive {
    PakError error = PakError::None;
    // The MOD's metadata (the same keys as a folder's _metadata); integers
    // and floating-point numbers both arrive as JSON numbers.
    QJsonObject metadata;
    // In index order; of two entries with the same path the first is kept,
    // as the game keeps it. Empty when only the metadata was asked for.
    QList<PakEntry> entries;

    bool ok() const { return error == PakError::None; }
};

// The whole index is read and checked either way; this says what is kept.
enum class PakPart {
    MetadataOnly, // the metadata: what the MOD lists, details and checks need
    Everything,   // the metadata and the file list
};

// Reads the index of an archive from a random-access device open for reading.
PakArchive readPak(QIODevice& device, PakPart part = PakPart::Everything);
// Opens the file and reads its index.
PakArchive readPakFile(const QString& path, PakPart part = PakPart::Everything);

} // namespace game
