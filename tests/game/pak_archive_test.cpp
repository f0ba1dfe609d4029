#include "game/pak_archive.h"
#include "pak_writer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using game::PakArchive;
using game::PakEntry;
using game::PakError;
using game::PakPart;
using pakwriter::PakFile;

std::string compactJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

PakArchive readBytes(const QByteArray& bytes, PakPart part = PakPart::Everything) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return game::readPak(buffer, part);
}

// ---------------------------------------------------------------------------
// Archives written by the test writer are read back whole, from real files.

struct RoundTripCase {
    const char* name;
    QJsonObject metadata;
    QList<PakFile> files;
};

QList<PakFile> numberedFiles(int count) {
    QList<PakFile> files;
    for (int i = 0; i < count; ++i)
        files.append({u"/items/generic/item%1.item"_s.arg(i, 4, 10, QChar(u'0')),
                      QByteArray(i % 37, char('a' + i % 26))});
    return files;
}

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
        {u"huge"_s, 1e300},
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

std::vector<RoundTripCase> roundTripCases() {
    return {
        {"EmptyMetadata", QJsonObject{}, {{u"/a.txt"_s, "hello"}}},
        {"NoFiles", QJsonObject{{u"name"_s, u"empty"_s}}, {}},
        {"EveryJsonType", everyJsonType(), {{u"/x"_s, QByteArray(3, '\0')}}},
        {"ChineseText",
         QJsonObject{{u"friendlyName"_s, u"中文汉化补丁"_s},
                     {u"描述"_s, u"支持 1.4.4，字体与界面 🚀"_s},
                     // A string may open with U+FEFF, which a plain UTF-8 decoding drops.
                     {u"\uFEFF开头"_s, u"\uFEFF保留"_s},
                     {u"requires"_s, QJsonArray{u"基础包"_s}}},
         {{u"/界面/字体.png"_s, "font"}, {u"/items/剑.item"_s, "{}"}}},
        {"ThousandEntries", QJsonObject{{u"name"_s, u"big"_s}, {u"priority"_s, 3}},
         numberedFiles(1000)},
    };
}

class PakRoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(PakRoundTrip, ReadsTheMetadataAndEveryEntryBack) {
    const RoundTripCase& c = GetParam();
    const QString path = folder.filePath(u"mod.pak"_s);
    ASSERT_TRUE(pakwriter::writeArchive(path, c.files, c.metadata));

    const PakArchive archive = game::readPakFile(path);
    ASSERT_EQ(archive.error, PakError::None);
    EXPECT_EQ(compactJson(archive.metadata), compactJson(c.metadata));
    ASSERT_EQ(archive.entries.size(), c.files.size());

    // Each entry points at exactly the bytes of its file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (qsizetype i = 0; i < c.files.size(); ++i) {
        const PakEntry& entry = archive.entries[i];
        EXPECT_EQ(entry.path, c.files[i].path);
        ASSERT_EQ(entry.size, quint64(c.files[i].content.size()));
        ASSERT_TRUE(file.seek(qint64(entry.offset)));
        EXPECT_EQ(file.read(qint64(entry.size)), c.files[i].content) << entry.path.toStdString();
    }

    const PakArchive metadataOnly = game::readPakFile(path, PakPart::MetadataOnly);
    ASSERT_EQ(metadataOnly.error, PakError::None);
    EXPECT_EQ(metadataOnly.metadata, archive.metadata);
    EXPECT_TRUE(metadataOnly.entries.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PakRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bytes laid out by hand from the engine's rules, independent of the writer.

// Header, the file "/a" holding "hi", and an index whose metadata is
// {"big": 300, "n": -3, "name": "x", "ok": true}: keys in the order Qt's JSON
// object keeps them, so the writer must give these very bytes.
const QByteArray kSmallArchive =
    QByteArray::fromHex("5342417373657436"   // "SBAsset6"
                        "0000000000000012"   // index at 18
                        "6869"               // "hi"
                        "494e444558"         // "INDEX"
                        "04"                 // 4 metadata members
                        "03626967048458"     // "big": integer, 300 folded to 600, as VLQ 84 58
                        "016e0405"           // "n": integer -3, folded to 5
                        "046e616d65050178"   // "name": string "x"
                        "026f6b0301"         // "ok": bool true
                        "01"                 // 1 file
                        "022f61"             // "/a"
                        "0000000000000010"   // at 16
                        "0000000000000002"); // 2 bytes

TEST(PakFormat, WriterLaysOutTheBytesOfTheEngine) {
    const QJsonObject metadata{{u"big"_s, 300}, {u"n"_s, -3}, {u"name"_s, u"x"_s}, {u"ok"_s, true}};
    EXPECT_EQ(pakwriter::archive({{u"/a"_s, "hi"}}, metadata).toHex(), kSmallArchive.toHex());
}

TEST(PakFormat, ReadsAnArchiveLaidOutByHand) {
    const PakArchive archive = readBytes(kSmallArchive);
    ASSERT_EQ(archive.error, PakError::None);
    EXPECT_EQ(compactJson(archive.metadata), R"({"big":300,"n":-3,"name":"x","ok":true})");
    EXPECT_EQ(archive.entries, (QList<PakEntry>{{u"/a"_s, 16, 2}}));
}

TEST(PakFormat, ReadsEveryTypeSpellingTheEngineWrites) {
    // Older null (0) and today's (1), a double that happens to be whole, a bool
    // byte other than 1, a repeated key at the top (the first is kept) and in a
    // nested object (the last is kept), a repeated path (the first is kept).
    const QByteArray index =
        QByteArray::fromHex("494e444558"                               // "INDEX"
                            "06"                                       // 6 metadata members
                            "016100"                                   // "a": older null
                            "016201"                                   // "b": null
                            "0163023ff0000000000000"                   // "c": double 1.0
                            "01640302"                                 // "d": bool byte 2
                            "0161050178"                               // "a" again: ignored
                            "016f0702"                                 // "o": object of 2
                            "016b0402"                                 //   "k": 1
                            "016b0404"                                 //   "k": 2 replaces it
                            "02"                                       // 2 files
                            "022f6100000000000000100000000000000000"   // "/a" at 16, 0 bytes
                            "022f6100000000000000100000000000000001"); // "/a" again: ignored
    const QByteArray bytes = "SBAsset6" + pakwriter::bigEndian64(16) + index;
    const PakArchive archive = readBytes(bytes);
    ASSERT_EQ(archive.error, PakError::None);
    EXPECT_EQ(compactJson(archive.metadata), R"({"a":null,"b":null,"c":1,"d":true,"o":{"k":2}})");
    EXPECT_EQ(archive.entries, (QList<PakEntry>{{u"/a"_s, 16, 0}}));
}

// ---------------------------------------------------------------------------
// Damaged archives are refused with the reason, without a crash and without a
// large allocation (the sanitizer run checks both).

struct BrokenCase {
    const char* name;
    QByteArray bytes;
    PakError expected;
};

// An archive of three files whose index can be cut at will.
QByteArray goodArchive() {
    return pakwriter::archive(
        {{u"/first.txt"_s, "one"}, {u"/second.txt"_s, "two"}, {u"/third.txt"_s, "three"}},
        QJsonObject{{u"name"_s, u"sample"_s}, {u"priority"_s, 1}});
}

QByteArray withIndexOffset(QByteArray bytes, quint64 offset) {
    return bytes.replace(8, 8, pakwriter::bigEndian64(offset));
}

// A header pointing at an index right after it, then the given index bytes.
QByteArray withIndex(const QByteArray& afterHeader) {
    return "SBAsset6" + pakwriter::bigEndian64(16) + "INDEX" + afterHeader;
}

std::vector<BrokenCase> brokenCases() {
    const QByteArray good = goodArchive();
    const QByteArray emptyEntries = pakwriter::vlqUnsigned(0);
    QByteArray deep = pakwriter::vlqUnsigned(1) + pakwriter::string(u"deep"_s);
    for (int i = 0; i < game::kMaxPakJsonDepth + 1; ++i)
        deep += '\x06' + pakwriter::vlqUnsigned(1);
    deep += '\x01';
    return {
        {"EmptyFile", QByteArray(), PakError::WrongMagic},
        {"WrongMagic", QByteArray(good).replace(0, 8, "SBAsset5"), PakError::WrongMagic},
        {"OtherFormat", QByteArray("PK\x03\x04") + QByteArray(60, 'z'), PakError::WrongMagic},
        {"HeaderCutShort", good.first(12), PakError::Truncated},
        {"IndexOffsetPastTheEnd", withIndexOffset(good, quint64(good.size()) + 100),
         PakError::IndexOutsideFile},
        {"IndexOffsetAtTheEnd", withIndexOffset(good, quint64(good.size())),
         PakError::IndexOutsideFile},
        {"IndexOffsetLargest", withIndexOffset(good, std::numeric_limits<quint64>::max()),
         PakError::IndexOutsideFile},
        {"IndexOffsetIntoTheFiles", withIndexOffset(good, 16), PakError::NoIndexHeader},
        {"IndexCutInsideItsHeader", good.first(good.indexOf("INDEX") + 3), PakError::Truncated},
        {"IndexCutInsideAString", good.first(good.indexOf("sample") + 2), PakError::Truncated},
        {"IndexCutInsideTheLastSize", good.first(good.size() - 3), PakError::Truncated},
        {"MetadataCountLargerThanTheFile", withIndex(pakwriter::vlqUnsigned(1ull << 40)),
         PakError::CountTooLarge},
        {"FileCountLargerThanTheFile",
         withIndex(pakwriter::vlqUnsigned(0) + pakwriter::vlqUnsigned(1ull << 62)),
         PakError::CountTooLarge},
        {"FileCountOneMoreThanThere",
         withIndex(pakwriter::vlqUnsigned(0) + pakwriter::vlqUnsigned(2) +
                   pakwriter::string(u"/a"_s) + pakwriter::bigEndian64(16) +
                   pakwriter::bigEndian64(0)),
         PakError::CountTooLarge},
        {"ArrayCountLargerThanTheFile",
         withIndex(pakwriter::vlqUnsigned(1) + pakwriter::string(u"a"_s) + '\x06' +
                   pakwriter::vlqUnsigned(std::numeric_limits<quint64>::max())),
         PakError::CountTooLarge},
        {"StringLongerThanTheFile",
         withIndex(pakwriter::vlqUnsigned(1) + pakwriter::vlqUnsigned(1ull << 62) + "abc"),
         PakError::Truncated},
        {"NumberOfElevenBytes", withIndex(QByteArray(11, '\xff') + '\x00'), PakError::BadNumber},
        {"UnknownTypeTag",
         withIndex(pakwriter::vlqUnsigned(1) + pakwriter::string(u"a"_s) + '\x08' + emptyEntries),
         PakError::BadTypeTag},
        {"HighTypeTag",
         withIndex(pakwriter::vlqUnsigned(1) + pakwriter::string(u"a"_s) + '\xff' + emptyEntries),
         PakError::BadTypeTag},
        {"NestedTooDeep", withIndex(deep + emptyEntries), PakError::NestedTooDeep},
        {"EntryPastTheEnd",
         withIndex(pakwriter::vlqUnsigned(0) + pakwriter::vlqUnsigned(1) +
                   pakwriter::string(u"/a"_s) + pakwriter::bigEndian64(10) +
                   pakwriter::bigEndian64(1000)),
         PakError::EntryOutsideFile},
        {"EntryEndOverflows",
         withIndex(pakwriter::vlqUnsigned(0) + pakwriter::vlqUnsigned(1) +
                   pakwriter::string(u"/a"_s) +
                   pakwriter::bigEndian64(std::numeric_limits<quint64>::max()) +
                   pakwriter::bigEndian64(2)),
         PakError::EntryOutsideFile},
    };
}

class PakRefusal : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PakRefusal, RefusesWithTheReason) {
    const BrokenCase& c = GetParam();
    for (const PakPart part : {PakPart::Everything, PakPart::MetadataOnly}) {
        const PakArchive archive = readBytes(c.bytes, part);
        EXPECT_EQ(archive.error, c.expected);
        EXPECT_FALSE(archive.ok());
        EXPECT_TRUE(archive.metadata.isEmpty());
        EXPECT_TRUE(archive.entries.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PakRefusal, ::testing::ValuesIn(brokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PakRefusal, RefusesEveryCutOfAnArchive) {
    // The index sits at the end, so any cut removes part of it.
    const QByteArray good = goodArchive();
    ASSERT_TRUE(readBytes(good).ok());
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_FALSE(readBytes(good.first(length)).ok()) << "cut to " << length << " bytes";
}

TEST(PakRefusal, NestingUpToTheLimitIsRead) {
    QByteArray nested = pakwriter::vlqUnsigned(1) + pakwriter::string(u"deep"_s);
    for (int i = 0; i < game::kMaxPakJsonDepth; ++i)
        nested += '\x06' + pakwriter::vlqUnsigned(1);
    nested += '\x01';
    const PakArchive archive = readBytes(withIndex(nested + pakwriter::vlqUnsigned(0)));
    EXPECT_EQ(archive.error, PakError::None);
}

TEST(PakRefusal, MissingFileCannotBeOpened) {
    QTemporaryDir folder;
    EXPECT_EQ(game::readPakFile(folder.filePath(u"absent.pak"_s)).error, PakError::CannotOpen);
}

// ---------------------------------------------------------------------------

// Counts the bytes a reader takes from the device.
class CountingBuffer : public QBuffer {
public:
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 got = QBuffer::readData(data, maxSize);
        bytesRead += std::max<qint64>(got, 0);
        return got;
    }
};

TEST(PakReading, TakesTheIndexAndNotTheFiles) {
    const QByteArray large(8 * 1024 * 1024, 'x');
    const QByteArray bytes = pakwriter::archive({{u"/music/long.ogg"_s, large}, {u"/b"_s, "b"}},
                                                QJsonObject{{u"name"_s, u"music"_s}});
    const qint64 indexSize = bytes.size() - qint64(large.size()) - 1 - 16;
    for (const PakPart part : {PakPart::Everything, PakPart::MetadataOnly}) {
        CountingBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const PakArchive archive = game::readPak(device, part);
        ASSERT_TRUE(archive.ok());
        EXPECT_LE(device.bytesRead, 16 + indexSize);
    }
}

// ---------------------------------------------------------------------------
// A hostile index: a million metadata keys, written in descending order so
// that every key read belongs before all the others. Building the object one
// key at a time took several minutes for this; read in one sort it takes a
// few seconds in a Debug build on a busy machine.

TEST(PakReading, AMillionKeysInDescendingOrderAreReadQuickly) {
    constexpr int keys = 1'000'000;
    QByteArray members;
    for (int i = keys - 1; i >= 0; --i)
        members += pakwriter::string(u"k%1"_s.arg(i, 7, 10, QChar(u'0'))) + "\x04" +
                   pakwriter::vlqSigned(i);
    // A repeated key at the end: the first value stays, as the game keeps it.
    members += pakwriter::string(u"k0000007"_s) + "\x04" + pakwriter::vlqSigned(-1);
    const QByteArray bytes = "SBAsset6" + pakwriter::bigEndian64(16) + "INDEX" +
                             pakwriter::vlqUnsigned(keys + 1) + members +
                             pakwriter::vlqUnsigned(0); // no files

    QElapsedTimer clock;
    clock.start();
    const PakArchive archive = readBytes(bytes, PakPart::MetadataOnly);
    const qint64 took = clock.elapsed();
    ASSERT_EQ(archive.error, PakError::None);
    EXPECT_EQ(archive.metadata.size(), keys);
    EXPECT_EQ(archive.metadata.value(u"k0000000"_s).toInteger(), 0);
    EXPECT_EQ(archive.metadata.value(u"k0000007"_s).toInteger(), 7);
    EXPECT_EQ(archive.metadata.value(u"k0999999"_s).toInteger(), 999999);
    EXPECT_LT(took, 30000) << "milliseconds";
}

} // namespace
