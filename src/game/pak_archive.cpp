#include "game/pak_archive.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <optional>

// The layout, as the game's engine writes and reads it (its packed asset
// source, data stream, VLQ encoding and the stream operators of its JSON):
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
//
// VLQ: 7 bits a byte, the most significant group first, the high bit set on
// every byte but the last; at most 10 bytes. Signed VLQ: the VLQ of v << 1 for
// v >= 0 and of ((-(v + 1)) << 1) | 1 for v < 0. String: byte count (VLQ),
// then UTF-8. JSON value: a type byte, then
//   0 or 1  null (0 is an older spelling)    5  string
//   2       double, 8 bytes big-endian       6  array: count (VLQ), values
//   3       bool, 1 byte, non-zero is true   7  object: count (VLQ), then key
//   4       integer, signed VLQ                 (string) and value pairs; of a
//                                                repeated key the last is kept
// The engine reads any other type byte as a null without payload and then
// misreads everything after it; we refuse it instead.

namespace game {
namespace {

constexpr char kMagic[] = "SBAsset6";
constexpr char kIndexHeader[] = "INDEX";
constexpr qint64 kChunkBytes = 64 * 1024;

// The type bytes of JSON values.
enum JsonTag : quint8 {
    OlderNull = 0,
    Null = 1,
    Double = 2,
    Bool = 3,
    Integer = 4,
    String = 5,
    Array = 6,
    Object = 7,
};

// The smallest number of bytes an element can take, to refuse counts the rest
// of the file could not hold before anything is built.
constexpr quint64 kSmallestJsonValue = 1;     // a type byte
constexpr quint64 kSmallestObjectMember = 2;  // empty key + type byte
constexpr quint64 kSmallestEntry = 1 + 8 + 8; // empty path + offset + size

// Reads forward from a position of the device, a chunk at a time, and knows
// how many bytes the file has left. The first failure sticks (as with
// QDataStream's status): every later read gives zero or empty and touches
// nothing, so the callers only check failed() where they loop.
class IndexReader {
public:
    IndexReader(QIODevice& device, qint64 start, qint64 fileSize)
        : m_device(device)
        , m_position(start)
        , m_fileSize(fileSize) {}

    bool failed() const { return m_error != PakError::None; }
    PakError error() const { return m_error; }
    void fail(PakError error) {
        if (!failed())
            m_error = error;
    }
    quint64 remaining() const { return quint64(m_fileSize - m_position); }

    bool readBytes(char* out, qint64 count) {
        while (count > 0 && !failed()) {
            if (m_cursor == m_chunk.size())
                fill();
            if (failed())
                break;
            const qint64 take = std::min<qint64>(count, m_chunk.size() - m_cursor);
            std::copy_n(m_chunk.constData() + m_cursor, take, out);
            m_cursor += take;
            m_position += take;
            out += take;
            count -= take;
        }
        return !failed();
    }

    quint8 byte() {
        char value = 0;
        return readBytes(&value, 1) ? quint8(value) : 0;
    }

    quint64 bigEndian64() {
        unsigned char bytes[8] = {};
        if (!readBytes(reinterpret_cast<char*>(bytes), 8))
            return 0;
        quint64 value = 0;
        for (const unsigned char b : bytes)
            value = value << 8 | b;
        return value;
    }

    quint64 vlqUnsigned() {
        quint64 value = 0;
        for (int i = 0; i < 10 && !failed(); ++i) {
            const quint8 octet = byte();
            value = value << 7 | (octet & 0x7f);
            if (!(octet & 0x80))
                return failed() ? 0 : value;
        }
        fail(PakError::BadNumber);
        return 0;
    }

    qint64 vlqSigned() {
        const quint64 source = vlqUnsigned();
        const auto half = qint64(source >> 1);
        return (source & 1) ? -half - 1 : half;
    }

    // A count of elements that each take at least smallest bytes.
    quint64 count(quint64 smallest) {
        const quint64 value = vlqUnsigned();
        if (value > remaining() / smallest) {
            fail(PakError::CountTooLarge);
            return 0;
        }
        return value;
    }

    // A string's bytes; keep = false steps over them without building the
    // string.
    QString string(bool keep = true) {
        const quint64 length = vlqUnsigned();
        if (length > remaining())
            fail(PakError::Truncated);
        else if (length > quint64(kMaxPakStringBytes))
            fail(PakError::CountTooLarge);
        if (failed())
            return {};
        if (!keep) {
            skip(qint64(length));
            return {};
        }
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        if (!readBytes(bytes.data(), bytes.size()))
            return {};
        // QString::fromUtf8 would drop a U+FEFF that opens the string; the
        // game keeps it.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }

    void skip(qint64 count) {
        while (count > 0 && !failed()) {
            if (m_cursor == m_chunk.size())
                fill();
            const qint64 take = std::min<qint64>(count, m_chunk.size() - m_cursor);
            m_cursor += take;
            m_position += take;
            count -= take;
        }
    }

private:
    void fill() {
        const qint64 want = std::min<qint64>(kChunkBytes, m_fileSize - m_position);
        m_chunk.resize(std::max<qint64>(want, 0));
        m_cursor = 0;
        if (want <= 0 || m_device.read(m_chunk.data(), want) != want)
            fail(PakError::Truncated);
    }

    QIODevice& m_device;
    qint64 m_position;
    qint64 m_fileSize;
    QByteArray m_chunk;
    qsizetype m_cursor = 0;
    PakError m_error = PakError::None;
};

QJsonValue readJson(IndexReader& reader, int depth);

QJsonObject readJsonMembers(IndexReader& reader, int depth, bool keepFirst) {
    QJsonObject object;
    const quint64 count = reader.count(kSmallestObjectMember);
    for (quint64 i = 0; i < count && !reader.failed(); ++i) {
        const QString key = reader.string();
        const QJsonValue value = readJson(reader, depth);
        if (!keepFirst || !object.contains(key))
            object.insert(key, value);
    }
    return object;
}

// depth: the containers this value sits in below the metadata map, itself
// included when it is one.
QJsonValue readJson(IndexReader& reader, int depth) {
    const quint8 type = reader.byte();
    if (reader.failed())
        return {};
    if ((type == Array || type == Object) && depth > kMaxPakJsonDepth) {
        reader.fail(PakError::NestedTooDeep);
        return {};
    }
    switch (type) {
    case OlderNull:
    case Null:
        return QJsonValue(QJsonValue::Null);
    case Double:
        return QJsonValue(std::bit_cast<double>(reader.bigEndian64()));
    case Bool:
        return QJsonValue(reader.byte() != 0);
    case Integer:
        return QJsonValue(reader.vlqSigned());
    case String:
        return QJsonValue(reader.string());
    case Array: {
        QJsonArray array;
        const quint64 count = reader.count(kSmallestJsonValue);
        for (quint64 i = 0; i < count && !reader.failed(); ++i)
            array.append(readJson(reader, depth + 1));
        return array;
    }
    case Object:
        return readJsonMembers(reader, depth + 1, false);
    default:
        reader.fail(PakError::BadTypeTag);
        return {};
    }
}

// Reads the file list, and keeps it when asked to; it is checked either way,
// since the game reads all of it when it opens the archive.
QList<PakEntry> readEntries(IndexReader& reader, quint64 fileSize, bool keep) {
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
            reader.fail(PakError::EntryOutsideFile);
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
    IndexReader reader(device, qint64(indexOffset), fileSize);
    char header[5];
    if (reader.remaining() < sizeof header)
        reader.fail(PakError::Truncated);
    else if (reader.readBytes(header, sizeof header) &&
             QByteArrayView(header, sizeof header) != QByteArrayView(kIndexHeader))
        reader.fail(PakError::NoIndexHeader);
    if (!reader.failed())
        archive.metadata = readJsonMembers(reader, 1, true);
    if (!reader.failed())
        archive.entries = readEntries(reader, quint64(fileSize), part == PakPart::Everything);
    if (reader.failed()) {
        archive = PakArchive{};
        archive.error = reader.error();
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
