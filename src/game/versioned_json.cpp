#include "game/versioned_json.h"

#include "game/binary_json.h"

#include <QByteArrayView>
#include <QFile>

// The layout, as the game's engine writes and reads it (its versioned JSON and
// the data stream's Maybe; the numbers, strings and JSON values as
// binary_json.h describes):
//
//   bytes 0-5    "SBVJ01"
//                identifier (string)
//                versioned flag, 1 byte, non-zero is set
//                when set: version, unsigned 32-bit big-endian
//                content (one JSON value)
//
// The game reads an unset version as 0; we keep the difference.

namespace game {
namespace {

constexpr char kMagic[] = "SBVJ01";
constexpr qint64 kMagicBytes = 6;
constexpr BinaryJsonLimits kLimits{kMaxVersionedJsonDepth, kMaxVersionedJsonStringBytes};

VersionedJsonError versionedJsonErrorOf(BinaryJsonError error) {
    switch (error) {
    case BinaryJsonError::None:
        return VersionedJsonError::None;
    case BinaryJsonError::Truncated:
        return VersionedJsonError::Truncated;
    case BinaryJsonError::BadNumber:
        return VersionedJsonError::BadNumber;
    case BinaryJsonError::CountTooLarge:
        return VersionedJsonError::CountTooLarge;
    case BinaryJsonError::BadTypeTag:
        return VersionedJsonError::BadTypeTag;
    case BinaryJsonError::NestedTooDeep:
        return VersionedJsonError::NestedTooDeep;
    }
    return VersionedJsonError::Truncated;
}

VersionedJson refused(VersionedJsonError error) {
    VersionedJson result;
    result.error = error;
    return result;
}

} // namespace

VersionedJson readVersionedJson(QIODevice& device) {
    if (!device.seek(0))
        return refused(VersionedJsonError::CannotOpen);
    const qint64 fileSize = device.size();
    if (device.read(kMagicBytes) != QByteArrayView(kMagic))
        return refused(VersionedJsonError::WrongMagic);

    BinaryJsonReader reader(device, kMagicBytes, fileSize, kLimits);
    VersionedJson result;
    result.identifier = reader.string();
    if (reader.byte() != 0) {
        const quint32 version = reader.bigEndian32();
        if (!reader.failed())
            result.version = version;
    }
    result.content = reader.value();
    if (reader.failed())
        return refused(versionedJsonErrorOf(reader.error()));
    return result;
}

VersionedJson readVersionedJsonFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(VersionedJsonError::CannotOpen);
    return readVersionedJson(file);
}

} // namespace game
