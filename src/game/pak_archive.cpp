#include "game/pak_archive.h"

#include "game/binary_json.h"

#include <QFile>
#include <QSet>
#include <optional>

// The layout, as the game's engine writes and reads it (its packed asset
// source; the numbers, strings and JSON values as binary_json.h describes):
//
//   bytes 0-7    "SBAsset6"
//   bytes 8-15   offset of the index, unsigned 64-bit big-endian
//   ...          the files' bytes
//   at the index "INDEX"
//                metadata: count (VLQ), then count times a key (string) and a
//                value (JSON); of a repeated key the first value is kept
//                file count (VLQ), then count times a path (string), an offset
//                and a size (both unsigned 64-bit big-endian); of a repeated
//                path the first entry is kept

namespace game {
namespace {

constexpr char kMagic[] = "SBAsset6";
constexpr char kIndexHeader[] = "INDEX";
constexpr BinaryJsonLimits kPakLimits{kMaxPakJsonDepth, kMaxPakStringBytes};

// The smallest number of bytes an entry can take, to refuse counts the rest
// of the file could not hold before anything is built.
constexpr quint64 kSmallestEntry = 1 + 8 + 8; // empty path + offset + size

PakError pakErrorOf(BinaryJsonError error) {
    switch (error) {
    case BinaryJsonError::None:
        return PakError::None;
    case BinaryJsonError::Truncated:
        return PakError::Truncated;
    case BinaryJsonError::BadNumber:
        return PakError::BadNumber;
    case BinaryJsonError::CountTooLarge:
        return PakError::CountTooLarge;
    case BinaryJsonError::BadTypeTag:
        return PakError::BadTypeTag;
    case BinaryJsonError::NestedTooDeep:
        return PakError::NestedTooDeep;
    }
    return PakError::Truncated;
}

// Reads the file list, and keeps it when asked to; it is checked either way,
// since the game reads all of it when it opens the archive. An entry whose
// bytes lie outside the file sets error.
QList<PakEntry> readEntries(BinaryJsonReader& reader, quint64 fileSize, bool keep,
                            PakError& error) {
    QList<PakEntry> entries;
    QSet<QString> seen;
    const quint64 count = reader.count(kSmallestEntry);
    for (quint64 i = 0; i < count && !reader.failed(); ++i) {
        PakEntry entry;
        entry.path = reader.string(keep);
        entry.offset = reader.bigEndian64();
        entry.size = reader.bigEndian64();
        if (reader.failed())
            break;
        if (entry.size > fileSize || entry.offset > fileSize - entry.size) {
            error = PakError::EntryOutsideFile;
            break;
        }
        if (keep && !seen.contains(entry.path)) {
            seen.insert(entry.path);
            entries.append(std::move(entry));
        }
    }
    return entries;
}

// The index offset from the header, or the reason there is none.
std::optional<PakError> headerProblem(QIODevice& device, qint64 fileSize, quint64& indexOffset) {
    const QByteArray header = device.read(16);
    if (header.size() < 8 || !header.startsWith(QByteArrayView(kMagic)))
        return PakError::WrongMagic;
    if (header.size() < 16)
        return PakError::Truncated;
    indexOffset = 0;
    for (int i = 8; i < 16; ++i)
        indexOffset = indexOffset << 8 | quint8(header[i]);
    if (indexOffset >= quint64(fileSize))
        return PakError::IndexOutsideFile;
    return std::nullopt;
}

} // namespace

PakArchive readPak(QIODevice& device, PakPart part) {
    PakArchive archive;
    const qint64 fileSize = device.size();
    quint64 indexOffset = 0;
    if (!device.seek(0)) {
        archive.error = PakError::CannotOpen;
        return archive;
    }
    if (const auto problem = headerProblem(device, fileSize, indexOffset)) {
        archive.error = *problem;
        return archive;
    }
    if (!device.seek(qint64(indexOffset))) {
        archive.error = PakError::IndexOutsideFile;
        return archive;
    }
    BinaryJsonReader reader(device, qint64(indexOffset), fileSize, kPakLimits);
    PakError error = PakError::None;
    char header[5];
    if (reader.remaining() < sizeof header)
        reader.fail(BinaryJsonError::Truncated);
    else if (reader.readBytes(header, sizeof header) &&
             QByteArrayView(header, sizeof header) != QByteArrayView(kIndexHeader))
        error = PakError::NoIndexHeader;
    if (!reader.failed() && error == PakError::None)
        archive.metadata = reader.members(1, RepeatedKey::KeepFirst);
    if (!reader.failed() && error == PakError::None)
        archive.entries =
            readEntries(reader, quint64(fileSize), part == PakPart::Everything, error);
    if (reader.failed())
        error = pakErrorOf(reader.error());
    if (error != PakError::None) {
        archive = PakArchive{};
        archive.error = error;
    }
    return archive;
}

PakArchive readPakFile(const QString& path, PakPart part) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PakArchive archive;
        archive.error = PakError::CannotOpen;
        return archive;
    }
    return readPak(file, part);
}

} // namespace game
