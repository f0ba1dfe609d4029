#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <utility>

class QIODevice;

// The game's binary data stream and the typed JSON values it carries: the
// metadata of a .pak index and the content of a versioned JSON file (.player,
// tempworlds.index ...) are both written this way. Shared by the readers of
// those formats; each names the errors in its own terms.
//
// As the engine's data stream, its VLQ encoding and the stream operators of
// its JSON write it:
//   integers      big-endian, fixed width
//   VLQ           7 bits a byte, the most significant group first, the high
//                 bit set on every byte but the last; at most 10 bytes
//   signed VLQ    the VLQ of v << 1 for v >= 0 and of ((-(v + 1)) << 1) | 1
//                 for v < 0
//   string        byte count (VLQ), then UTF-8
//   JSON value    a type byte, then
//     0 or 1  null (0 is an older spelling)    5  string
//     2       double, 8 bytes big-endian       6  array: count (VLQ), values
//     3       bool, 1 byte, non-zero is true   7  object: count (VLQ), then key
//     4       integer, signed VLQ                 (string) and value pairs; of a
//                                                  repeated key the last is kept
// The engine reads any other type byte as a null without payload and then
// misreads everything after it; we refuse it instead.
namespace game {

enum class BinaryJsonError {
    None,
    Truncated,     // the data ends inside a value
    BadNumber,     // a variable-length integer runs past 10 bytes
    CountTooLarge, // a count or length more than the rest of the data could hold
    BadTypeTag,    // a value of a type the game does not know
    NestedTooDeep, // arrays and objects nested deeper than the format allows
};

// What each format allows, so that neither a forged length nor a deep nest
// of containers costs more than the file is worth.
struct BinaryJsonLimits {
    // Arrays and objects nested deeper than this are refused.
    int maxDepth = 0;
    // A longer string is refused before anything is allocated for it.
    qint64 maxStringBytes = 0;
};

// Of a key repeated in one object, which value stands.
enum class RepeatedKey { KeepFirst, KeepLast };

// One member of an object as read: its key and value.
using JsonMember = std::pair<QString, QJsonValue>;

// The object of members in reading order, a repeated key resolved as asked.
// Linear after one sort: QJsonObject keeps its keys sorted, so inserting them
// one at a time in reading order moves every later key each time, and a file
// with its keys in descending order would take quadratic time.
QJsonObject objectOfMembers(const QList<JsonMember>& members, RepeatedKey repeated);

// Reads forward from the device's position, a chunk at a time, and knows how
// many bytes are left before end. The first failure sticks (as with
// QDataStream's status): every later read gives zero or empty and touches
// nothing, so callers only check failed() where they loop.
class BinaryJsonReader {
public:
    // The device is at start; end is where the data stops (the file's size).
    BinaryJsonReader(QIODevice& device, qint64 start, qint64 end, BinaryJsonLimits limits);

    bool failed() const { return m_error != BinaryJsonError::None; }
    BinaryJsonError error() const { return m_error; }
    void fail(BinaryJsonError error) {
        if (!failed())
            m_error = error;
    }
    quint64 remaining() const { return quint64(m_end - m_position); }

    bool readBytes(char* out, qint64 count);
    void skip(qint64 count);
    quint8 byte();
    quint32 bigEndian32();
    quint64 bigEndian64();
    quint64 vlqUnsigned();
    qint64 vlqSigned();
    // A count of elements that each take at least smallest bytes; a count the
    // rest of the data could not hold is refused.
    quint64 count(quint64 smallest);
    // A string's bytes; keep = false steps over them without building the
    // string.
    QString string(bool keep = true);

    // One JSON value. depth: the containers it sits in, itself included when
    // it is one.
    QJsonValue value(int depth = 1);
    // An object's count and members without the type byte before them, each
    // value at depth.
    QJsonObject members(int depth, RepeatedKey repeated);

private:
    void fill();

    QIODevice& m_device;
    qint64 m_position;
    qint64 m_end;
    BinaryJsonLimits m_limits;
    QByteArray m_chunk;
    qsizetype m_cursor = 0;
    BinaryJsonError m_error = BinaryJsonError::None;
};

} // namespace game
