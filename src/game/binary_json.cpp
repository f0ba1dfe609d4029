/*
 * Decodes the game's binary data stream and the typed JSON values it carries from a QIODevice,
 * reading through a 64 KiB buffer between m_position and m_end. readBytes and skip draw from that
 * buffer and call fill when it is used up. Every other reader builds on these two, and the first
 * error recorded by fail makes all later reads give zero or empty. count and string check a
 * declared size against remaining() before allocating, and value and members recurse with a depth
 * that the limits cap. objectOfMembers turns the members read into a QJsonObject with one stable
 * sort, keeping either the first or the last value of a repeated key.
 */
#include "game/binary_json.h"

#include <QIODevice>
#include <QJsonArray>
#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <numeric>

namespace game {
namespace {

// This is the most that fill reads at once; it reads a smaller tail when fewer bytes remain before
// m_end.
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
// of the data could not hold before anything is built.
constexpr quint64 kSmallestJsonValue = 1;    // a type byte
// A member's key takes at least its length byte (a VLQ of zero), and its value takes at least a
// type byte.
constexpr quint64 kSmallestObjectMember = 2; // empty key + type byte

} // namespace

BinaryJsonReader::BinaryJsonReader(QIODevice& device, qint64 start, qint64 end,
                                   BinaryJsonLimits limits)
    : m_device(device)
    , m_position(start)
    , m_end(end)
    , m_limits(limits) {}

bool BinaryJsonReader::readBytes(char* out, qint64 count) {
    // Copies across chunk borders. With 10 bytes left in the chunk and a count of 16, ten bytes
    // come from the current chunk, fill loads the next one, and six more follow. A fill that runs
    // out of data fails and stops the loop, leaving out only partly written.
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

// Moves past bytes without copying them, going through the same chunks so that m_position and
// m_cursor stay in step for the next read.
void BinaryJsonReader::skip(qint64 count) {
    while (count > 0 && !failed()) {
        if (m_cursor == m_chunk.size())
            fill();
        const qint64 take = std::min<qint64>(count, m_chunk.size() - m_cursor);
        m_cursor += take;
        m_position += take;
        count -= take;
    }
}

quint8 BinaryJsonReader::byte() {
    char value = 0;
    // On failure this gives zero, which a caller cannot tell apart from a real zero byte until it
    // checks failed().
    return readBytes(&value, 1) ? quint8(value) : 0;
}

quint32 BinaryJsonReader::bigEndian32() {
    unsigned char bytes[4] = {};
    if (!readBytes(reinterpret_cast<char*>(bytes), 4))
        return 0;
    quint32 value = 0;
    // The most significant byte comes first: the bytes 00 00 01 02 give 258.
    for (const unsigned char b : bytes)
        value = value << 8 | b;
    return value;
}

quint64 BinaryJsonReader::bigEndian64() {
    unsigned char bytes[8] = {};
    if (!readBytes(reinterpret_cast<char*>(bytes), 8))
        return 0;
    quint64 value = 0;
    for (const unsigned char b : bytes)
        value = value << 8 | b;
    return value;
}

quint64 BinaryJsonReader::vlqUnsigned() {
    quint64 value = 0;
    for (int i = 0; i < 10 && !failed(); ++i) {
        const quint8 octet = byte();
        // Each byte adds seven bits below those read so far. The bytes 0x81 0x00 give 1 << 7 | 0 =
        // 128, and 0x05 on its own gives 5.
        value = value << 7 | (octet & 0x7f);
        if (!(octet & 0x80))
            return failed() ? 0 : value;
    }
    // Ten bytes that all have the high bit set run past the format's limit.
    fail(BinaryJsonError::BadNumber);
    return 0;
}

qint64 BinaryJsonReader::vlqSigned() {
    const quint64 source = vlqUnsigned();
    const auto half = qint64(source >> 1);
    // Undoes the signed mapping: 4 gives 2, and 5 gives -3 (half is 2, then -2 - 1).
    return (source & 1) ? -half - 1 : half;
}

quint64 BinaryJsonReader::count(quint64 smallest) {
    const quint64 value = vlqUnsigned();
    // Dividing remaining() rather than multiplying value by smallest cannot overflow. With 10
    // bytes left and smallest 2, any count above 5 is refused before a container is built.
    if (value > remaining() / smallest) {
        fail(BinaryJsonError::CountTooLarge);
        return 0;
    }
    return value;
}

QString BinaryJsonReader::string(bool keep) {
    const quint64 length = vlqUnsigned();
    // The length is checked against the data left before it is checked against the limit, so a
    // cut-off string reports Truncated even when it is also too long.
    if (length > remaining())
        fail(BinaryJsonError::Truncated);
    else if (length > quint64(m_limits.maxStringBytes))
        fail(BinaryJsonError::CountTooLarge);
    if (failed())
        return {};
    // Skipping still reads the bytes through the chunks but allocates nothing for the string.
    if (!keep) {
        skip(qint64(length));
        return {};
    }
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readBytes(bytes.data(), bytes.size()))
        return {};
    // QString::fromUtf8 would drop a U+FEFF that opens the string; the game
    // keeps it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QJsonValue BinaryJsonReader::value(int depth) {
    const quint8 type = byte();
    if (failed())
        return {};
    // Only containers are checked, and depth counts the container itself. With maxDepth 2, an
    // array inside an array is read, and a third level fails.
    if ((type == Array || type == Object) && depth > m_limits.maxDepth) {
        fail(BinaryJsonError::NestedTooDeep);
        return {};
    }
    switch (type) {
    case OlderNull:
    case Null:
        return QJsonValue(QJsonValue::Null);
    case Double:
        // The eight bytes are reinterpreted as the bits of a double, not converted from an
        // integer.
        return QJsonValue(std::bit_cast<double>(bigEndian64()));
    case Bool:
        return QJsonValue(byte() != 0);
    case Integer:
        return QJsonValue(vlqSigned());
    case String:
        return QJsonValue(string());
    case Array: {
        QJsonArray array;
        const quint64 items = count(kSmallestJsonValue);
        // The loop stops at the first failure. The partly filled array is still returned, and the
        // caller learns of the error from failed().
        for (quint64 i = 0; i < items && !failed(); ++i)
            array.append(value(depth + 1));
        return array;
    }
    case Object:
        // Members sit at depth + 1, so a container inside an object is checked one level deeper. A
        // repeated key inside a value keeps its last occurrence, as the format says.
        return members(depth + 1, RepeatedKey::KeepLast);
    default:
        fail(BinaryJsonError::BadTypeTag);
        return {};
    }
}

QJsonObject BinaryJsonReader::members(int depth, RepeatedKey repeated) {
    QList<JsonMember> read;
    const quint64 items = count(kSmallestObjectMember);
    for (quint64 i = 0; i < items && !failed(); ++i) {
        QString key = string();
        QJsonValue member = value(depth);
        read.emplaceBack(std::move(key), std::move(member));
    }
    // Members are collected first and resolved only once all of them were read; any failure gives
    // an empty object.
    return failed() ? QJsonObject() : objectOfMembers(read, repeated);
}

QJsonObject objectOfMembers(const QList<JsonMember>& members, RepeatedKey repeated) {
    // The members' places sorted by key, the reading order kept among equal
    // keys; each key is then inserted once, in ascending order, which only
    // ever appends to the object.
    QList<qsizetype> order(members.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // When the keys already come in ascending order, the sort is skipped and order stays 0, 1, 2
    // and so on.
    const bool ascending =
        std::is_sorted(members.begin(), members.end(),
                       [](const JsonMember& a, const JsonMember& b) { return a.first < b.first; });
    if (!ascending)
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return members[a].first < members[b].first;
        });
    QJsonObject object;
    for (qsizetype i = 0; i < order.size();) {
        qsizetype end = i + 1;
        // Each run of equal keys forms one group. Keys b, a, b sort stably to a, b (read first), b
        // (read third); KeepFirst takes the b read first, and KeepLast takes the one read third.
        while (end < order.size() && members[order[end]].first == members[order[i]].first)
            ++end;
        const JsonMember& kept = members[order[repeated == RepeatedKey::KeepFirst ? i : end - 1]];
        object.insert(kept.first, kept.second);
        i = end;
    }
    return object;
}

void BinaryJsonReader::fill() {
    // want is the number of bytes left before m_end, capped at one chunk. A want of zero or less
    // means the data ended inside a value.
    const qint64 want = std::min<qint64>(kChunkBytes, m_end - m_position);
    m_chunk.resize(std::max<qint64>(want, 0));
    m_cursor = 0;
    // A short read from the device also counts as truncated, since the bytes asked for lie before
    // end.
    if (want <= 0 || m_device.read(m_chunk.data(), want) != want)
        fail(BinaryJsonError::Truncated);
}

} // namespace game
