/*
 * Tests the versioned JSON reader against files from the test writer, against bytes laid out by
 * hand and against damaged input. The format is the magic "SBVJ01", an identifier, a flag byte
 * with an optional big-endian 32-bit version, then one tagged value. Round-trip cases read each
 * file both from disk and from memory, and both reads must match the inputs. Refusal cases check
 * the reported error and that nothing partial is kept. The depth limit kMaxVersionedJsonDepth is
 * probed from both sides.
 */
#include "game/versioned_json.h"
#include "pak_writer.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using game::VersionedJson;
using game::VersionedJsonError;

// For example, the value -3 becomes "[-3]", which is why the hand-laid expectations below carry
// brackets.
std::string compactJson(const QJsonValue& value) {
    // QJsonDocument takes only arrays and objects; wrap the rest.
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The buffer dies with this function, so the returned VersionedJson must hold its own copies of
// everything it read.
VersionedJson readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return game::readVersionedJson(buffer);
}

// ---------------------------------------------------------------------------
// Files written by the test writer are read back whole, from real files and
// from memory.

struct RoundTripCase {
    const char* name;
    QString identifier;
    // nullopt makes the writer put a zero flag and no version bytes, as the UnsetFlag case spells
    // out.
    std::optional<quint32> version;
    // A QJsonValue rather than an object, so the cases cover arrays, strings, null, integers and
    // bools as the whole content.
    QJsonValue content;
};

// Covers each JSON type, including both qint64 extremes and a very small double, so each must
// survive encoding exactly.
QJsonObject everyJsonType() {
    return QJsonObject{
        {u"null"_s, QJsonValue::Null},
        {u"true"_s, true},
        {u"false"_s, false},
        {u"zero"_s, 0},
        {u"negative"_s, -7},
        {u"largest"_s, std::numeric_limits<qint64>::max()},
        {u"smallest"_s, std::numeric_limits<qint64>::min()},
        {u"fraction"_s, 2.5},
        {u"tiny"_s, -1e-300},
        {u"text"_s, u"plain"_s},
        {u"empty text"_s, u""_s},
        {u"empty array"_s, QJsonArray{}},
        {u"empty object"_s, QJsonObject{}},
        {u"array"_s, QJsonArray{1, u"two"_s, 3.5, true, QJsonValue::Null, QJsonArray{QJsonArray{}},
                                QJsonObject{{u"k"_s, u"v"_s}}}},
        {u"object"_s, QJsonObject{{u"inner"_s, QJsonObject{{u"deeper"_s, QJsonArray{false}}}},
                                  {u"count"_s, 12}}},
    };
}

// The shape of a character's file, cut down to what the backup panel reads.
QJsonObject characterContent(const QString& name) {
    return QJsonObject{
        {u"uuid"_s, u"0123456789abcdef0123456789abcdef"_s},
        {u"identity"_s, QJsonObject{{u"name"_s, name}, {u"species"_s, u"human"_s}}},
        {u"inventory"_s, QJsonObject{{u"pixels"_s, 1250}}},
    };
}

// Version 0 and the quint32 maximum bound the four-byte field. The empty identifier checks a
// zero-length string. The keys and values opening with U+FEFF must keep that character.
std::vector<RoundTripCase> roundTripCases() {
    return {
        {"Character", u"PlayerEntity"_s, 30u, characterContent(u"星际旅人"_s)},
        {"EveryJsonType", u"Anything"_s, 1u, everyJsonType()},
        {"Unversioned", u"TempWorldIndex"_s, std::nullopt, QJsonObject{{u"a"_s, 1}}},
        {"VersionZero", u"ClientContext"_s, 0u, QJsonObject{}},
        {"LargestVersion", u"PlayerEntity"_s, std::numeric_limits<quint32>::max(), QJsonObject{}},
        {"EmptyIdentifier", u""_s, 2u, QJsonObject{{u"x"_s, u"y"_s}}},
        {"ChineseIdentifierAndKeys", u"角色"_s, 7u,
         QJsonObject{{u"名字"_s, u"小明 🚀"_s}, {u"\uFEFF开头"_s, u"\uFEFF保留"_s}}},
        {"ArrayContent", u"List"_s, 3u, QJsonArray{1, 2.5, u"three"_s, QJsonArray{}}},
        {"StringContent", u"Text"_s, 3u, u"just text"_s},
        {"NullContent", u"Nothing"_s, std::nullopt, QJsonValue(QJsonValue::Null)},
        {"IntegerContent", u"Number"_s, 1u, -123456789},
        {"BoolContent", u"Flag"_s, 1u, true},
    };
}

class VersionedJsonRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    // Made per test instance and removed with it, so each case writes its own file.
    QTemporaryDir folder;
};

TEST_P(VersionedJsonRoundTrip, ReadsTheIdentifierVersionAndContentBack) {
    const RoundTripCase& c = GetParam();
    const QString path = folder.filePath(u"file.player"_s);
    ASSERT_TRUE(pakwriter::writeVersionedJson(path, c.identifier, c.version, c.content));

    // The same expectations run on two reads: a file on disk, and bytes built in memory. Both
    // input paths must agree.
    for (const VersionedJson& read :
         {game::readVersionedJsonFile(path),
          readBytes(pakwriter::versionedJson(c.identifier, c.version, c.content))}) {
        ASSERT_EQ(read.error, VersionedJsonError::None);
        EXPECT_TRUE(read.ok());
        EXPECT_EQ(read.identifier, c.identifier);
        EXPECT_EQ(read.version, c.version);
        // Comparing compact text shows any difference as readable JSON in the failure message.
        EXPECT_EQ(compactJson(read.content), compactJson(c.content));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionedJsonRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bytes laid out by hand from the engine's rules, independent of the writer.

// A versioned file: identifier "PlayerEntity", version 30, content
// {"identity": {"name": "Ann"}, "n": -3}.
const QByteArray kSmallFile = QByteArray::fromHex("5342564a3031"               // "SBVJ01"
                                                  "0c506c61796572456e74697479" // "PlayerEntity"
                                                  "01"                         // versioned
                                                  "0000001e"                   // version 30
                                                  "0702"                       // object of 2
                                                  "086964656e74697479"         //   "identity":
                                                  "0701"                       //   object of 1
                                                  "046e616d65"                 //     "name":
                                                  "0503416e6e"                 //     string "Ann"
                                                  "016e0405");                 //   "n": -3 (VLQ 5)

// The bytes must match kSmallFile exactly. Version 30 is 0000001e big-endian. The integer -3 is
// folded to 2*3-1 = 5, so tag 04 is followed by 05.
TEST(VersionedJsonFormat, WriterLaysOutTheBytesOfTheEngine) {
    const QJsonObject content{{u"identity"_s, QJsonObject{{u"name"_s, u"Ann"_s}}}, {u"n"_s, -3}};
    EXPECT_EQ(pakwriter::versionedJson(u"PlayerEntity"_s, 30u, content).toHex(),
              kSmallFile.toHex());
}

// Reads the hand-laid bytes and expects version 30 and the nested object unchanged.
TEST(VersionedJsonFormat, ReadsAFileLaidOutByHand) {
    const VersionedJson read = readBytes(kSmallFile);
    ASSERT_EQ(read.error, VersionedJsonError::None);
    EXPECT_EQ(read.identifier, u"PlayerEntity"_s);
    EXPECT_EQ(read.version, std::optional<quint32>(30));
    EXPECT_EQ(compactJson(read.content), R"([{"identity":{"name":"Ann"},"n":-3}])");
}

// Each afterMagic opens with "0178", the identifier "x" of length 1. fromHex skips the spaces,
// which only group the fields. In FlagByteTwo, flag 02 sets the version to 5, and 04 02 is the
// integer 2/2 = 1.
TEST(VersionedJsonFormat, ReadsTheFlagAndValueSpellingsTheEngineTakes) {
    struct Case {
        const char* name;
        QByteArray afterMagic;
        std::optional<quint32> version;
        const char* content;
    };
    const Case cases[] = {
        // Without the flag there is no version: the value follows at once.
        {"UnsetFlag", QByteArray::fromHex("0178 00 0401"), std::nullopt, "[-1]"},
        // Any non-zero byte sets the flag, as the engine reads a bool.
        {"FlagByteTwo", QByteArray::fromHex("0178 02 00000005 0402"), 5u, "[1]"},
        {"BigEndianVersion", QByteArray::fromHex("0178 01 01020304 01"), 0x01020304u, "[null]"},
        // The older null (0), a whole double, a repeated key (the last is kept).
        {"OlderNull", QByteArray::fromHex("0178 00 00"), std::nullopt, "[null]"},
        {"WholeDouble", QByteArray::fromHex("0178 00 023ff0000000000000"), std::nullopt, "[1]"},
        {"RepeatedKey", QByteArray::fromHex("0178 00 0702 016b0402 016b0404"), std::nullopt,
         R"([{"k":2}])"},
        // Bytes after the value are left alone, as the game leaves them.
        {"TrailingBytes", QByteArray::fromHex("0178 00 0301 ffffffff"), std::nullopt, "[true]"},
    };
    // ASSERT stops at the first row that errors; the name labels each row.
    for (const Case& c : cases) {
        const VersionedJson read = readBytes("SBVJ01" + c.afterMagic);
        ASSERT_EQ(read.error, VersionedJsonError::None) << c.name;
        EXPECT_EQ(read.identifier, u"x"_s) << c.name;
        EXPECT_EQ(read.version, c.version) << c.name;
        EXPECT_EQ(compactJson(read.content), c.content) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Damaged files are refused with the reason, without a crash and without a
// large allocation (the sanitizer run checks both).

struct BrokenCase {
    const char* name;
    QByteArray bytes;
    VersionedJsonError expected;
};

// "PlayerEntity" is 12 bytes and the version is set, so identifierEnd below fits this file. The
// value comes last, which the cut test relies on.
QByteArray goodFile() {
    return pakwriter::versionedJson(u"PlayerEntity"_s, 30u, characterContent(u"Ann"_s));
}

// "SBVJ01", identifier "x", no version, then the given value bytes.
QByteArray withValue(const QByteArray& value) {
    // Flag byte 00 means no version, so the value starts right after it.
    return "SBVJ01" + pakwriter::string(u"x"_s) + '\x00' + value;
}

// Example: depth 2 gives 06 01 06 01 01, two one-element arrays around a null.
QByteArray nestedArrays(int depth) {
    QByteArray bytes;
    for (int i = 0; i < depth; ++i)
        bytes += '\x06' + pakwriter::vlqUnsigned(1);
    return bytes + '\x01';
}

std::vector<BrokenCase> brokenCases() {
    const QByteArray good = goodFile();
    // 6 magic bytes plus 1 length byte plus 12 identifier bytes puts the flag at offset 19. So +3
    // cuts inside the version, and +5 keeps the whole version but no value.
    const qsizetype identifierEnd = 6 + 1 + 12;
    // A declared string length past the end counts as Truncated, but an array or object count the
    // rest of the file cannot hold is CountTooLarge. ObjectCountLargerThanTheFile declares 3
    // members and holds 1. A VLQ of eleven bytes is BadNumber, both in the identifier length and
    // in an integer.
    return {
        {"EmptyFile", QByteArray(), VersionedJsonError::WrongMagic},
        {"MagicCutShort", "SBVJ0", VersionedJsonError::WrongMagic},
        {"OtherVersionOfTheMagic", QByteArray(good).replace(0, 6, "SBVJ02"),
         VersionedJsonError::WrongMagic},
        {"AnArchive", QByteArray("SBAsset6") + QByteArray(40, '\0'),
         VersionedJsonError::WrongMagic},
        {"JsonText", R"({"identity": {"name": "Ann"}})", VersionedJsonError::WrongMagic},
        {"MagicOnly", "SBVJ01", VersionedJsonError::Truncated},
        {"CutInsideTheIdentifier", good.first(10), VersionedJsonError::Truncated},
        {"CutBeforeTheFlag", good.first(identifierEnd), VersionedJsonError::Truncated},
        {"CutInsideTheVersion", good.first(identifierEnd + 3), VersionedJsonError::Truncated},
        {"CutBeforeTheValue", good.first(identifierEnd + 5), VersionedJsonError::Truncated},
        {"CutInsideTheValue", good.first(good.size() - 2), VersionedJsonError::Truncated},
        {"IdentifierLongerThanTheFile",
         "SBVJ01" + pakwriter::vlqUnsigned(1ull << 62) + "PlayerEntity",
         VersionedJsonError::Truncated},
        {"StringLongerThanTheFile",
         withValue('\x05' + pakwriter::vlqUnsigned(std::numeric_limits<quint64>::max() >> 1)),
         VersionedJsonError::Truncated},
        {"ArrayCountLargerThanTheFile", withValue('\x06' + pakwriter::vlqUnsigned(1ull << 40)),
         VersionedJsonError::CountTooLarge},
        {"ObjectCountLargerThanTheFile",
         withValue('\x07' + pakwriter::vlqUnsigned(3) + pakwriter::string(u"a"_s) + '\x01'),
         VersionedJsonError::CountTooLarge},
        {"IdentifierLengthOfElevenBytes", "SBVJ01" + QByteArray(11, '\xff') + '\x00',
         VersionedJsonError::BadNumber},
        {"IntegerOfElevenBytes", withValue('\x04' + QByteArray(10, '\x80') + '\x01'),
         VersionedJsonError::BadNumber},
        {"UnknownTypeTag", withValue(QByteArray(1, '\x08')), VersionedJsonError::BadTypeTag},
        {"HighTypeTag", withValue(QByteArray(1, '\xff')), VersionedJsonError::BadTypeTag},
        {"UnknownTypeTagInside",
         withValue('\x07' + pakwriter::vlqUnsigned(1) + pakwriter::string(u"a"_s) + '\x09'),
         VersionedJsonError::BadTypeTag},
        {"NestedTooDeep", withValue(nestedArrays(game::kMaxVersionedJsonDepth + 1)),
         VersionedJsonError::NestedTooDeep},
    };
}

class VersionedJsonRefusal : public ::testing::TestWithParam<BrokenCase> {};

// Nothing is kept even when the failure comes after the identifier and version were complete, as
// in CutInsideTheValue.
TEST_P(VersionedJsonRefusal, RefusesWithTheReasonAndKeepsNothing) {
    const BrokenCase& c = GetParam();
    const VersionedJson read = readBytes(c.bytes);
    EXPECT_EQ(read.error, c.expected);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.identifier.isEmpty());
    EXPECT_FALSE(read.version.has_value());
    EXPECT_TRUE(read.content.isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionedJsonRefusal, ::testing::ValuesIn(brokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix from 0 bytes to one short of the whole must fail, which covers each field boundary.
TEST(VersionedJsonRefusal, RefusesEveryCutOfAFile) {
    // The value ends the file, so any cut removes part of it.
    const QByteArray good = goodFile();
    ASSERT_TRUE(readBytes(good).ok());
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_FALSE(readBytes(good.first(length)).ok()) << "cut to " << length << " bytes";
}

// Exactly kMaxVersionedJsonDepth arrays are accepted, while NestedTooDeep uses one more, so the
// limit is inclusive.
TEST(VersionedJsonRefusal, NestingUpToTheLimitIsRead) {
    const VersionedJson read = readBytes(withValue(nestedArrays(game::kMaxVersionedJsonDepth)));
    EXPECT_EQ(read.error, VersionedJsonError::None);
}

// A missing path gives CannotOpen, not the WrongMagic an empty file gives.
TEST(VersionedJsonRefusal, MissingFileCannotBeOpened) {
    QTemporaryDir folder;
    EXPECT_EQ(game::readVersionedJsonFile(folder.filePath(u"absent.player"_s)).error,
              VersionedJsonError::CannotOpen);
}

} // namespace
