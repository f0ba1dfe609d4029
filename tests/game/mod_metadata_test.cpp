/*
 * Tests the reader of the game's JSON dialect (`parseGameJsonObject`), the metadata field reader
 * (`parseModMetadata`) together with `stopsTheGame` and `modTitle`, and `readModMetadata` on real
 * folders and .pak archives. Each text case pairs input bytes with the compact JSON that Qt writes
 * for the parsed object, or with `nullopt` where the text must be refused. The field tests check
 * that a field of the wrong type is named and keeps its default. The disk tests write files with
 * testfiles and pakwriter into a temporary folder and compare a folder's metadata with that of the
 * archive packed from it.
 */
#include "game/mod_metadata.h"
#include "pak_writer.h"
#include "test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using game::MetadataProblem;
using game::ModMetadata;

// `QJsonObject` keeps its keys sorted, so the output lists keys alphabetically whatever their
// order in the text: `{"link": ..., "d": ...}` comes out with "d" first.
std::string compactJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// ---------------------------------------------------------------------------
// The game's JSON text: what it reads, and what it refuses.

struct TextCase {
    const char* name;
    QByteArray text;
    // A value in the optional means the text must be read. The compact JSON is compared after the
    // keys are sorted.
    std::optional<QByteArray> expected; // compact JSON; nothing when the game refuses the text
};

// {"a": [[...]]}: count arrays inside the top object.
QByteArray nestedArrays(int count, const char* space = " ") {
    // For example, `count` 2 gives `{"a": [[]]}`, and with an empty `space` it gives `{"a":[[]]}`,
    // the compact form the parser's output is compared with.
    return "{\"a\":" + QByteArray(space) + QByteArray(count, '[') + QByteArray(count, ']') + "}";
}

std::vector<TextCase> textCases() {
    // Some traced cases: -0 prints as 0, "2." is read as 2, the smallest 64-bit integer is read
    // but one past the largest is refused, and 1e5 is refused while 1.E-2 is read as 0.01. A byte
    // order mark is skipped only at the very start. Nesting at `kMaxMetadataDepth` arrays is read
    // and one more is refused.
    return {
        // Read.
        {"LineComments", "// made by hand\n{\"name\": \"a\" // the id\n}\n// end",
         R"({"name":"a"})"},
        {"BlockComments", "/* head */{/*a*/\"name\"/*b*/:/*c*/\"a\"/* d\n */}/**/",
         R"({"name":"a"})"},
        {"CommentMarksInsideStrings", R"({"link": "http://x.org/*y*/", "d": "// not a comment"})",
         R"({"d":"// not a comment","link":"http://x.org/*y*/"})"},
        {"ByteOrderMark", "\xEF\xBB\xBF{\"name\": \"a\"}", R"({"name":"a"})"},
        // Inside the text U+FEFF is a character of its strings (Qt's reader
        // would drop it where it opens a key or a string).
        {"ByteOrderMarkOpeningStrings", "{\"\xEF\xBB\xBFk\": [\"\xEF\xBB\xBFv\"]}",
         "{\"\xEF\xBB\xBFk\":[\"\xEF\xBB\xBFv\"]}"},
        {"CarriageReturns", "{\r\n  \"a\": 1,\r\n  \"b\": 2\r\n}\r\n", R"({"a":1,"b":2})"},
        {"RawTabInString", "{\"d\": \"a\tb\"}", R"({"d":"a\tb"})"},
        {"Escapes", R"({"d": "\"\\\/\b\f\n\r\t\u4e2d\ud83d\ude80"})",
         "{\"d\":\"\\\"\\\\/\\b\\f\\n\\r\\t中🚀\"}"},
        {"ChineseText", "{\"friendlyName\": \"中文补丁\"}", "{\"friendlyName\":\"中文补丁\"}"},
        {"Numbers",
         R"({"a": 0, "b": -0, "c": 1.5e3, "d": 2., "e": -9223372036854775808, "f": 1.E-2})",
         R"({"a":0,"b":0,"c":1500,"d":2,"e":-9223372036854775808,"f":0.01})"},
        {"Words", R"({"t": true, "f": false, "n": null})", R"({"f":false,"n":null,"t":true})"},
        {"Nested", R"({"o": {"a": [1, [], {}], "b": {}}, "e": []})",
         R"({"e":[],"o":{"a":[1,[],{}],"b":{}}})"},
        {"EmptyObject", " {} ", "{}"},
        {"NestedToTheLimit", nestedArrays(game::kMaxMetadataDepth),
         nestedArrays(game::kMaxMetadataDepth, "")},
        // Refused.
        {"Empty", "", std::nullopt},
        {"OnlyWhitespace", " \n\t", std::nullopt},
        {"OnlyAComment", "// nothing", std::nullopt},
        {"TopLevelArray", "[{\"name\": \"a\"}]", std::nullopt},
        {"TopLevelString", "\"name\"", std::nullopt},
        {"TrailingComma", R"({"a": 1,})", std::nullopt},
        {"TrailingCommaInArray", R"({"a": [1,]})", std::nullopt},
        {"MissingComma", R"({"a": 1 "b": 2})", std::nullopt},
        {"KeyTwice", R"({"name": "a", "name": "b"})", std::nullopt},
        {"KeyTwiceNested", R"({"o": {"k": 1, "k": 1}})", std::nullopt},
        {"ExponentWithoutPoint", R"({"priority": 1e5})", std::nullopt},
        {"ExponentWithoutDigits", R"({"priority": 1.5e})", std::nullopt},
        {"IntegerBeyond64Bits", R"({"priority": 9223372036854775808})", std::nullopt},
        {"DoubleBeyondRange", R"({"priority": 1.0e999})", std::nullopt},
        {"LeadingZero", R"({"priority": 01})", std::nullopt},
        {"LeadingPoint", R"({"priority": .5})", std::nullopt},
        {"PlusSign", R"({"priority": +1})", std::nullopt},
        {"BareMinus", R"({"priority": -})", std::nullopt},
        {"UnterminatedBlockComment", "{\"a\": 1} /* open", std::nullopt},
        {"SlashAlone", "{\"a\": 1} /", std::nullopt},
        {"SingleQuotes", "{'a': 1}", std::nullopt},
        {"UnquotedKey", "{a: 1}", std::nullopt},
        {"TextAfterTheObject", "{} {}", std::nullopt},
        {"UnterminatedString", "{\"a\": \"b}", std::nullopt},
        {"BadEscape", R"({"a": "\x41"})", std::nullopt},
        {"ShortUnicodeEscape", R"({"a": "\u12"})", std::nullopt},
        {"NonHexUnicodeEscape", R"({"a": "\u12g4"})", std::nullopt},
        {"LeadSurrogateAlone", R"({"a": "\ud83d"})", std::nullopt},
        {"LeadSurrogateThenLetter", R"({"a": "\ud83dx"})", std::nullopt},
        {"NulInString", QByteArray("{\"a\": \"b\0c\"}", 12), std::nullopt},
        {"NotUtf8", "{\"friendlyName\": \"\xd6\xd0\xce\xc4\"}",
         std::nullopt}, // GBK, as Notepad saves it
        {"MisspelledWord", R"({"a": tru})", std::nullopt},
        {"WordRunsOn", R"({"a": nulls})", std::nullopt},
        {"NestedTooDeep", nestedArrays(game::kMaxMetadataDepth + 1), std::nullopt},
    };
}

class GameJsonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GameJsonText, ReadsWhatTheGameReads) {
    const TextCase& c = GetParam();
    // The text goes in as raw bytes, so encoding faults such as the non-UTF-8 case reach the
    // parser.
    const std::optional<QJsonObject> object = game::parseGameJsonObject(c.text);
    if (c.expected) {
        ASSERT_TRUE(object.has_value());
        EXPECT_EQ(compactJson(*object), c.expected->toStdString());
    } else {
        // On a wrongly accepted text, the failure message shows what the parser made of it.
        EXPECT_FALSE(object.has_value()) << compactJson(object.value_or(QJsonObject{}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameJsonText, ::testing::ValuesIn(textCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The optional second argument receives the line of the fault.
TEST(GameJsonTextError, SaysTheLineOfTheFault) {
    int line = 0;
    EXPECT_FALSE(game::parseGameJsonObject("{\n  \"a\": 1,\n  \"b\": 2,\n}\n", &line));
    EXPECT_EQ(line, 4);
    // A byte sequence that is not UTF-8 is reported on the line where it appears.
    EXPECT_FALSE(game::parseGameJsonObject("{\n  \"a\": \"\xd6\xd0\"\n}", &line));
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(game::parseGameJsonObject("// one\n// two\n{\"a\": 1e5}", &line));
    EXPECT_EQ(line, 3);
}

// ---------------------------------------------------------------------------
// The fields of the metadata, their defaults and their wrong types.

TEST(ModMetadataFields, ReadsEveryField) {
    // The text itself carries a line comment, which the field reader accepts like the plain reader
    // does. Tags are split on '|', priority is read as a double, and unknown keys such as
    // "steamContentId" stay in the object.
    const std::optional<ModMetadata> metadata = game::parseModMetadata(R"({
        // what the wiki asks for, and a few more
        "name": "betterui",
        "friendlyName": "更好的界面",
        "author": "Ann",
        "version": "1.2",
        "description": "Bigger fonts.\nClearer icons.",
        "link": "steam://url/CommunityFilePage/123",
        "tags": "User Interface|Mechanics",
        "priority": -2.5,
        "requires": ["baseui", "fonts"],
        "includes": ["extras"],
        "steamContentId": "123"
    })");
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->name, u"betterui"_s);
    EXPECT_EQ(metadata->friendlyName, u"更好的界面"_s);
    EXPECT_EQ(metadata->author, u"Ann"_s);
    EXPECT_EQ(metadata->version, u"1.2"_s);
    EXPECT_EQ(metadata->description, u"Bigger fonts.\nClearer icons."_s);
    EXPECT_EQ(metadata->link, u"steam://url/CommunityFilePage/123"_s);
    EXPECT_EQ(metadata->tags, (QStringList{u"User Interface"_s, u"Mechanics"_s}));
    EXPECT_EQ(metadata->priority, -2.5);
    EXPECT_EQ(metadata->requiredMods, (QStringList{u"baseui"_s, u"fonts"_s}));
    EXPECT_EQ(metadata->includedMods, (QStringList{u"extras"_s}));
    EXPECT_TRUE(metadata->wrongTypes.isEmpty());
    EXPECT_FALSE(game::stopsTheGame(*metadata));
    EXPECT_EQ(metadata->object.value(u"steamContentId"_s).toString(), u"123"_s);
}

TEST(ModMetadataFields, MissingFieldsKeepTheirDefaults) {
    // A missing name is `nullopt`, not an empty string; the next check relies on telling the two
    // apart.
    const std::optional<ModMetadata> metadata = game::parseModMetadata("{}");
    ASSERT_TRUE(metadata.has_value());
    EXPECT_FALSE(metadata->name.has_value());
    EXPECT_TRUE(metadata->friendlyName.isEmpty());
    EXPECT_TRUE(metadata->tags.isEmpty());
    EXPECT_EQ(metadata->priority, 0.0);
    EXPECT_TRUE(metadata->requiredMods.isEmpty());
    EXPECT_TRUE(metadata->includedMods.isEmpty());
    EXPECT_TRUE(metadata->wrongTypes.isEmpty());
    EXPECT_FALSE(game::stopsTheGame(*metadata));

    // An empty name is still a name the game matches.
    EXPECT_EQ(game::parseModMetadata(R"({"name": ""})")->name, u""_s);
    // An integer priority, and tags with empty parts.
    const std::optional<ModMetadata> other =
        game::parseModMetadata(R"({"priority": 7, "tags": "|Quests||Ships|"})");
    // An integer priority is read as a double. Empty parts between the '|' separators are dropped,
    // so "|Quests||Ships|" gives two tags.
    EXPECT_EQ(other->priority, 7.0);
    EXPECT_EQ(other->tags, (QStringList{u"Quests"_s, u"Ships"_s}));
}

// In these cases `stopsTheGame` is true only when name, priority, requires or includes has the
// wrong type. Other fields of the wrong type are only listed in `wrongTypes`. A null counts as a
// wrong type.
struct WrongTypeCase {
    const char* name;
    const char* text;
    QStringList wrongTypes;
    bool stopsTheGame;
};

// In the last case the text order is link, requires, author, but the expected list is author,
// link, requires.
std::vector<WrongTypeCase> wrongTypeCases() {
    return {
        {"NameNumber", R"({"name": 5})", {u"name"_s}, true},
        {"NameNull", R"({"name": null})", {u"name"_s}, true},
        {"PriorityText", R"({"priority": "10"})", {u"priority"_s}, true},
        {"PriorityNull", R"({"priority": null})", {u"priority"_s}, true},
        {"RequiresText", R"({"requires": "baseui"})", {u"requires"_s}, true},
        {"RequiresNumberInside", R"({"requires": ["baseui", 1]})", {u"requires"_s}, true},
        {"IncludesObject", R"({"includes": {}})", {u"includes"_s}, true},
        {"AuthorList", R"({"author": ["Ann", "Bo"]})", {u"author"_s}, false},
        {"FriendlyNameNull", R"({"friendlyName": null})", {u"friendlyName"_s}, false},
        {"VersionNumber", R"({"version": 1.2})", {u"version"_s}, false},
        {"TagsList", R"({"tags": ["Quests"]})", {u"tags"_s}, false},
        {"SeveralInFieldOrder",
         R"({"link": 1, "requires": 2, "author": 3})",
         {u"author"_s, u"link"_s, u"requires"_s},
         true},
    };
}

class ModMetadataWrongTypes : public ::testing::TestWithParam<WrongTypeCase> {};

// Every case leaves name unset, priority 0 and the lists and author empty. The field of the wrong
// type keeps its default, and the other fields are simply absent from the text.
TEST_P(ModMetadataWrongTypes, NamesTheFieldAndKeepsItsDefault) {
    const WrongTypeCase& c = GetParam();
    const std::optional<ModMetadata> metadata = game::parseModMetadata(c.text);
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->wrongTypes, c.wrongTypes);
    EXPECT_EQ(game::stopsTheGame(*metadata), c.stopsTheGame);
    EXPECT_FALSE(metadata->name.has_value());
    EXPECT_EQ(metadata->priority, 0.0);
    EXPECT_TRUE(metadata->requiredMods.isEmpty());
    EXPECT_TRUE(metadata->author.isEmpty());
    EXPECT_TRUE(metadata->tags.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ModMetadataWrongTypes, ::testing::ValuesIn(wrongTypeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModMetadataTitle, FollowsTheModsMenu) {
    // The title is friendlyName when it is a string, then name, then the last part of the path
    // without its final extension: "fonts.v2.pak" gives "fonts.v2", and a folder "plain" stays as
    // it is.
    auto title = [](const char* text, const QString& path) {
        return game::modTitle(*game::parseModMetadata(text), path);
    };
    EXPECT_EQ(title(R"({"friendlyName": "好", "name": "good"})", u"mods/x"_s), u"好"_s);
    EXPECT_EQ(title(R"({"name": "good"})", u"mods/x"_s), u"good"_s);
    EXPECT_EQ(title(R"({"friendlyName": 3, "name": "good"})", u"mods/x"_s), u"good"_s);
    EXPECT_EQ(title("{}", u"/games/sb/mods/BetterUI.pak"_s), u"BetterUI"_s);
    EXPECT_EQ(title("{}", u"/games/sb/mods/fonts.v2.pak"_s), u"fonts.v2"_s);
    EXPECT_EQ(title("{}", u"/games/sb/mods/plain"_s), u"plain"_s);
}

// ---------------------------------------------------------------------------
// Metadata of real MOD folders and archives.

class ModMetadataOnDisk : public ::testing::Test {
protected:
    QTemporaryDir root;
    // In the system's own form, as the program names a MOD's folder.
    QString path(const QString& relative) const {
        // Native separators are used so the paths compare equal with the `sourceFile` that the
        // reader reports.
        return QDir::toNativeSeparators(root.filePath(relative));
    }
};

TEST_F(ModMetadataOnDisk, FolderMetadataFileInTheGamesOrder) {
    testfiles::write(path(u"both/_metadata"_s), R"({"name": "underscore"})");
    testfiles::write(path(u"both/.metadata"_s), R"({"name": "dot"})");
    testfiles::write(path(u"dot/.metadata"_s), R"({"name": "dot"} // hidden file)");
    testfiles::write(path(u"none/items/a.item"_s), "{}");

    const game::ModMetadataRead both = game::readModMetadata(path(u"both"_s));
    ASSERT_TRUE(both.readable());
    EXPECT_EQ(both.metadata.name, u"underscore"_s);
    EXPECT_EQ(both.sourceFile, path(u"both/_metadata"_s));

    const game::ModMetadataRead dot = game::readModMetadata(path(u"dot"_s));
    ASSERT_TRUE(dot.readable());
    EXPECT_EQ(dot.metadata.name, u"dot"_s);

    // A folder with neither file is still readable; it has an empty `sourceFile` and no name.
    const game::ModMetadataRead none = game::readModMetadata(path(u"none"_s));
    EXPECT_TRUE(none.readable());
    EXPECT_TRUE(none.sourceFile.isEmpty());
    EXPECT_FALSE(none.metadata.name.has_value());
}

TEST_F(ModMetadataOnDisk, BrokenMetadataFileIsNotReplacedByTheOther) {
    // The game takes _metadata when it is there, and stops on it.
    testfiles::write(path(u"m/_metadata"_s), "{\n  \"name\": \"a\",\n}");
    testfiles::write(path(u"m/.metadata"_s), R"({"name": "b"})");
    // The error line is 3, the closing brace after the trailing comma, and .metadata is never read
    // in its place.
    const game::ModMetadataRead read = game::readModMetadata(path(u"m"_s));
    EXPECT_EQ(read.problem, MetadataProblem::NotGameJson);
    EXPECT_EQ(read.errorLine, 3);
    EXPECT_EQ(read.sourceFile, path(u"m/_metadata"_s));
    EXPECT_FALSE(read.metadata.name.has_value());
}

// The folder's _metadata is not packed: `filesOfFolder` returns only the image, and the parsed
// object goes to the archive separately as its metadata.
TEST_F(ModMetadataOnDisk, ArchiveMetadataMatchesTheFolderItWasPackedFrom) {
    const QByteArray text = R"({
        "name": "betterui", "friendlyName": "更好的界面", "priority": 3,
        "requires": ["baseui"] /* needs the base */
    })";
    testfiles::write(path(u"betterui/_metadata"_s), text);
    testfiles::write(path(u"betterui/interface/a.png"_s), "png");
    const std::optional<QJsonObject> object = game::parseGameJsonObject(text);
    ASSERT_TRUE(object.has_value());
    const QList<pakwriter::PakFile> files = pakwriter::filesOfFolder(path(u"betterui"_s));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].path, u"/interface/a.png"_s);
    ASSERT_TRUE(pakwriter::writeArchive(path(u"betterui.pak"_s), files, *object));

    const game::ModMetadataRead fromFolder = game::readModMetadata(path(u"betterui"_s));
    const game::ModMetadataRead fromArchive = game::readModMetadata(path(u"betterui.pak"_s));
    ASSERT_TRUE(fromArchive.readable());
    EXPECT_EQ(fromArchive.sourceFile, path(u"betterui.pak"_s));
    // The archive's metadata object must equal the folder's, so both read paths give the same
    // result.
    EXPECT_EQ(fromArchive.metadata.object, fromFolder.metadata.object);
    EXPECT_EQ(fromArchive.metadata.friendlyName, u"更好的界面"_s);
    EXPECT_EQ(fromArchive.metadata.priority, 3.0);
    EXPECT_EQ(fromArchive.metadata.requiredMods, (QStringList{u"baseui"_s}));
}

TEST_F(ModMetadataOnDisk, BrokenArchiveSaysWhy) {
    QByteArray bytes = pakwriter::archive({{u"/a"_s, "a"}}, QJsonObject{{u"name"_s, u"x"_s}});
    // Cutting the last 4 bytes leaves a damaged archive. The test only requires that some archive
    // error is reported, not which one.
    testfiles::write(path(u"cut.pak"_s), bytes.first(bytes.size() - 4));
    testfiles::write(path(u"old.modpak"_s), "not an archive of today");

    const game::ModMetadataRead cut = game::readModMetadata(path(u"cut.pak"_s));
    EXPECT_EQ(cut.problem, MetadataProblem::ArchiveBroken);
    EXPECT_NE(cut.archiveError, game::PakError::None);

    // Text that does not start like an archive is reported as `WrongMagic`, and a file that does
    // not exist is reported as `CannotOpen`.
    const game::ModMetadataRead old = game::readModMetadata(path(u"old.modpak"_s));
    EXPECT_EQ(old.problem, MetadataProblem::ArchiveBroken);
    EXPECT_EQ(old.archiveError, game::PakError::WrongMagic);

    EXPECT_EQ(game::readModMetadata(path(u"absent.pak"_s)).archiveError,
              game::PakError::CannotOpen);
}

// A hostile _metadata of a million keys in descending order (under the size
// cap): read in one sort, a few seconds in a Debug build on a busy machine;
// inserting key by key took several minutes.
TEST(GameJsonText, AMillionKeysInDescendingOrderAreReadQuickly) {
    // Keys are zero-padded to 7 digits and written from "0999999" down to "0000000", each with the
    // value i % 10. The size check keeps this test about speed and not about the size cap.
    constexpr int keys = 1'000'000;
    QByteArray text = "{";
    for (int i = keys - 1; i >= 0; --i)
        text += "\"" + QByteArray::number(i).rightJustified(7, '0') +
                "\":" + QByteArray::number(i % 10) + (i > 0 ? "," : "}");
    ASSERT_LE(text.size(), game::kMaxMetadataFileBytes);

    QElapsedTimer clock;
    clock.start();
    // 30 seconds is the bound. The result must also hold every key, as the size check below shows.
    const std::optional<QJsonObject> object = game::parseGameJsonObject(text);
    const qint64 took = clock.elapsed();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->size(), keys);
    EXPECT_EQ(object->value(u"0000000"_s).toInteger(), 0);
    EXPECT_EQ(object->value(u"0999999"_s).toInteger(), 9);
    EXPECT_LT(took, 30000) << "milliseconds";

    // The same keys with one repeated at the very end are refused, as the game
    // refuses them.
    text.chop(1);
    text += ",\"0000005\":5}";
    int line = 0;
    EXPECT_FALSE(game::parseGameJsonObject(text, &line));
    EXPECT_EQ(line, 1);
}

} // namespace
