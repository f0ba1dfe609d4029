/*
 * Tests the helpers that turn a MOD's typed fields into the two metadata formats, and the checks
 * that decide whether those fields can be written. The 2014 .modinfo text uses CRLF line ends and
 * is read back through the 936 code page. Today's _metadata is UTF-8 with LF line ends and is
 * parsed back with the game-side reader. The field checks depend on the layout: characters that
 * code page 936 stores in two bytes are refused in every 2014 field, but only in some of today's
 * fields. Every test starts from the lampPack fields and edits one or a few of them, so each
 * expected text differs from the worked example by only those edits.
 */
#include "game/mod_metadata.h"
#include "modmaker/modinfo.h"
#include "platform/text/codepage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Baseline fields shared by every test. The designated initializers must follow the declaration
// order of ModFields. Dependencies and supportUrl are null strings, so the worked examples show
// how empty values are written: an empty array in .modinfo, and no key at all in _metadata.
modmaker::ModFields lampPack() {
    return {
        .folderName = u"LampPack"_s,
        .modName = u"lamppack"_s,
        .gameVersion = u"Beta v. Enraged Koala"_s,
        .path = u"."_s,
        .dependencies = QString(),
        .author = u"tester"_s,
        .modVersion = u"1.0"_s,
        .description = u"Adds two lamps"_s,
        .supportUrl = QString(),
    };
}

// containsChinese is true exactly when some character takes two bytes in code page 936. That
// covers CJK ideographs, but also full-width punctuation, kana, Greek, Cyrillic and "é". ASCII,
// control characters and the empty string give false. So do characters that take one byte or that
// the code page cannot hold at all, such as "♥" and characters outside the BMP.
TEST(ChineseTest, TwoByteCharactersOfCodePage936Count) {
    const std::pair<QString, bool> cases[] = {
        {QString(), false},     {u"lamppack 1.0 (beta) ,.;'[]{}~"_s, false},
        {u"灯具"_s, true},      {u"lamp灯"_s, true},
        {u"，"_s, true},                         // full-width comma
        {u","_s, false},        {u"（"_s, true}, // full-width parenthesis
        {u"ＡＢ"_s, true},                       // full-width letters
        {u"ア"_s, true},                         // kana
        {u"α"_s, true},                          // Greek
        {u"Ж"_s, true},                          // Cyrillic
        {u"é"_s, true},                          // GBK holds it in two bytes
        {u"€"_s, false},                         // one byte, 0x80
        {u"♥"_s, false},                         // not in the code page at all
        {u"😀"_s, false},                         // outside the BMP, not in the code page
        {u"\u007f\t"_s, false},
    };
    // The text is streamed after a failure so the report shows which case went wrong.
    for (const auto& [text, chinese] : cases)
        EXPECT_EQ(modmaker::containsChinese(text), chinese) << text.toStdString();
}

// The 2014 file is fixed byte for byte. It uses CRLF on every line, including after the closing
// brace, a two-space indent and " : " between key and value. An empty dependency list is written
// as "[  ]", with two spaces between the brackets. The last key has no comma.
TEST(ModinfoText, WorkedExampleByteForByte) {
    const QByteArray expected = "{\r\n"
                                "  \"name\" : \"lamppack\",\r\n"
                                "  \"version\" : \"Beta v. Enraged Koala\",\r\n"
                                "  \"path\" : \".\",\r\n"
                                "  \"dependencies\" : [  ],\r\n"
                                "  \"modauthor\" : \"tester\",\r\n"
                                "  \"modversion\" : \"1.0\",\r\n"
                                "  \"moddescription\" : \"Adds two lamps\",\r\n"
                                "  \"modsupporturl\" : \"\"\r\n"
                                "}\r\n";
    // modinfoFileContent returns the bytes that go to disk, so this compares encoded bytes rather
    // than a QString.
    EXPECT_EQ(modmaker::modinfoFileContent(lampPack()), expected);
}

// One row of the line-by-line checks: edit changes one field of a lampPack copy, and expected is
// the whole line that field must produce.
struct LineCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas in the table convert to; they still
    // work because they capture nothing.
    void (*edit)(modmaker::ModFields&);
    int line; // 0-based line of the text
    QString expected;
};

TEST(ModinfoText, ValuesAreWrittenAsJsonStrings) {
    const LineCase cases[] = {
        {"quote", [](auto& f) { f.description = u"the \"best\" lamps"_s; }, 7,
         u"  \"moddescription\" : \"the \\\"best\\\" lamps\","_s},
        {"backslash", [](auto& f) { f.path = u"objects\\lamps"_s; }, 3,
         u"  \"path\" : \"objects\\\\lamps\","_s},
        {"slash path", [](auto& f) { f.path = u"objects/lamps"_s; }, 3,
         u"  \"path\" : \"objects/lamps\","_s},
        {"controls", [](auto& f) { f.author = u"a\tb\u0001"_s; }, 5,
         u"  \"modauthor\" : \"a\\tb\\u0001\","_s},
        {"typed version", [](auto& f) { f.gameVersion = u"Beta v. Glad Giraffe"_s; }, 2,
         u"  \"version\" : \"Beta v. Glad Giraffe\","_s},
        {"one prerequisite", [](auto& f) { f.dependencies = u"\"lamppack\""_s; }, 4,
         u"  \"dependencies\" : [ \"lamppack\" ],"_s},
        {"two prerequisites", [](auto& f) { f.dependencies = u"\"a\\\\b\", \"c\""_s; }, 4,
         u"  \"dependencies\" : [ \"a\\\\b\", \"c\" ],"_s},
        {"support address", [](auto& f) { f.supportUrl = u"http://example.invalid/?a=1"_s; }, 8,
         u"  \"modsupporturl\" : \"http://example.invalid/?a=1\""_s},
    };
    // Each case starts from a fresh lampPack copy, so edits never leak from one row into the next.
    for (const LineCase& c : cases) {
        modmaker::ModFields fields = lampPack();
        c.edit(fields);
        // modinfoText is the text before encoding, split on the same CRLF the file uses.
        const QStringList lines = modmaker::modinfoText(fields).split(u"\r\n"_s);
        // Ten pieces means "{", eight key lines and "}". A trailing CRLF after the brace would
        // give an eleventh, empty piece, so this also requires modinfoText to end at the brace.
        ASSERT_EQ(lines.size(), 10) << c.name;
        EXPECT_EQ(lines.at(c.line), c.expected) << c.name;
    }
}

// A round trip through a real JSON parser. Each value that the escaping could break must come back
// exactly as typed.
TEST(ModinfoText, ParsesBackAsTheTypedValues) {
    modmaker::ModFields fields = lampPack();
    // Each of these values breaks the file if an escape is missing. A path ending in a backslash,
    // unescaped, would escape its own closing quote, and raw CR, LF or U+001F are not allowed
    // inside a JSON string.
    fields.modName = u"lamp \"deluxe\""_s;
    fields.path = u"C:\\mods\\"_s;
    fields.description = u"line one\r\nline two\ttabbed \\ \"quoted\" \u001f"_s;
    fields.dependencies = u"\"base\", \"lights\""_s;
    fields.supportUrl = u"https://example.invalid/\"x\""_s;

    // The file bytes are decoded from code page 936 first, as the 2014 reader sees them, and only
    // then handed to the UTF-8 JSON parser.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        codepage::fromCp936(modmaker::modinfoFileContent(fields)).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject modinfo = document.object();
    EXPECT_EQ(modinfo.value(u"name"_s).toString(), fields.modName);
    EXPECT_EQ(modinfo.value(u"version"_s).toString(), fields.gameVersion);
    EXPECT_EQ(modinfo.value(u"path"_s).toString(), fields.path);
    // The dependencies field, which holds two quoted names separated by a comma, must come back as
    // a two-element array.
    EXPECT_EQ(modinfo.value(u"dependencies"_s).toArray(), (QJsonArray{u"base"_s, u"lights"_s}));
    EXPECT_EQ(modinfo.value(u"modauthor"_s).toString(), fields.author);
    EXPECT_EQ(modinfo.value(u"modversion"_s).toString(), fields.modVersion);
    EXPECT_EQ(modinfo.value(u"moddescription"_s).toString(), fields.description);
    EXPECT_EQ(modinfo.value(u"modsupporturl"_s).toString(), fields.supportUrl);
    // Exactly eight keys: no key is duplicated and nothing else is added.
    EXPECT_EQ(modinfo.keys().size(), 8);
}

// Today's _metadata differs from the .modinfo: it uses LF line ends and has no key for the game
// version or the path. name and friendlyName both come from modName here, because "lamppack" has
// no two-byte characters.
TEST(MetadataText, WorkedExampleByteForByte) {
    const QByteArray expected = "{\n"
                                "  \"name\" : \"lamppack\",\n"
                                "  \"friendlyName\" : \"lamppack\",\n"
                                "  \"author\" : \"tester\",\n"
                                "  \"version\" : \"1.0\",\n"
                                "  \"description\" : \"Adds two lamps\"\n"
                                "}\n";
    // With author, version and description cleared, their keys disappear rather than being written
    // as empty strings. A non-empty support URL adds "link" after friendlyName, and prerequisites
    // add "requires" as a multi-line array with a four-space indent.
    EXPECT_EQ(modmaker::metadataFileContent(lampPack()), expected);

    modmaker::ModFields fields = lampPack();
    fields.author.clear();
    fields.modVersion.clear();
    fields.description.clear();
    // Quoted and bare names are mixed, with stray spaces, yet both end up as plain names in the
    // array.
    fields.dependencies = u" \"base\" , lights"_s;
    fields.supportUrl = u"https://example.invalid/lamps"_s;
    const QByteArray withLinkAndRequires = "{\n"
                                           "  \"name\" : \"lamppack\",\n"
                                           "  \"friendlyName\" : \"lamppack\",\n"
                                           "  \"link\" : \"https://example.invalid/lamps\",\n"
                                           "  \"requires\" : [\n"
                                           "    \"base\",\n"
                                           "    \"lights\"\n"
                                           "  ]\n"
                                           "}\n";
    // The key order is fixed, so the comparison can be byte for byte.
    EXPECT_EQ(modmaker::metadataFileContent(fields), withLinkAndRequires);
}

// requiredModNames splits on commas only and trims each piece. It removes one surrounding pair of
// quotes and trims again, then drops pieces that end up empty. For example, "\" spaced \",,\"\""
// splits into "\" spaced \"", "" and "\"\"", which become "spaced", dropped and dropped. A field
// of only spaces gives an empty list. Semicolons and inner spaces are not separators.
TEST(MetadataText, PrerequisiteSplitsIntoNames) {
    const std::pair<QString, QStringList> cases[] = {
        {QString(), {}},
        {u"   "_s, {}},
        {u"base"_s, {u"base"_s}},
        {u"base,lights"_s, {u"base"_s, u"lights"_s}},
        {u" base , lights ,"_s, {u"base"_s, u"lights"_s}},
        // The old format's quoted names.
        {u"\"base\", \"lights\""_s, {u"base"_s, u"lights"_s}},
        {u"\" spaced \",,\"\""_s, {u"spaced"_s}},
        // A quote inside a name stays, and is escaped in the file.
        {u"odd\"name"_s, {u"odd\"name"_s}},
        {u"a;b c"_s, {u"a;b c"_s}},
    };
    // The field is printed on failure to name the failing case.
    for (const auto& [field, names] : cases)
        EXPECT_EQ(modmaker::requiredModNames(field), names) << field.toStdString();
}

// Read back the way the game reads it, with every typed value intact.
TEST(MetadataText, ParsesBackAsTheGameReadsIt) {
    // Every field is filled with text that a careless writer or reader could damage, then compared
    // with what the game-side parser returns.
    modmaker::ModFields fields = lampPack();
    fields.modName = u"lamp \"deluxe\" \\ v2"_s;
    fields.description = u"line one\r\nline two\ttabbed \u001f /* not a comment */"_s;
    // The quote inside odd"name stays part of the name, so it must be escaped in the file and come
    // back intact.
    fields.dependencies = u"\"base\", odd\"name"_s;
    fields.supportUrl = u"https://example.invalid/?a=1&b=\"2\""_s;
    // "♥" takes no two bytes in code page 936, so containsChinese lets it through, yet the UTF-8
    // file must still carry it.
    fields.author = u"♥ tester"_s; // passes the check: not in the code page

    const QByteArray content = modmaker::metadataFileContent(fields);
    // Decoding as UTF-8 and encoding again gives back the same bytes only if the content is valid
    // UTF-8. Invalid bytes would turn into replacement characters and differ.
    EXPECT_EQ(QString::fromUtf8(content).toUtf8(), content); // UTF-8, no BOM
    EXPECT_FALSE(content.startsWith("\xEF\xBB\xBF"));
    // parseModMetadata returns an empty optional when the text is not accepted, so the ASSERT
    // stops before the dereferences below.
    const auto metadata = game::parseModMetadata(content);
    ASSERT_TRUE(metadata.has_value());
    EXPECT_EQ(metadata->name, fields.modName);
    EXPECT_EQ(metadata->friendlyName, fields.modName);
    EXPECT_EQ(metadata->author, fields.author);
    EXPECT_EQ(metadata->version, fields.modVersion);
    EXPECT_EQ(metadata->description, fields.description);
    EXPECT_EQ(metadata->link, fields.supportUrl);
    EXPECT_EQ(metadata->requiredMods, (QStringList{u"base"_s, u"odd\"name"_s}));
    // wrongTypes lists keys whose JSON type the reader did not expect; it must stay empty for text
    // written by metadataFileContent.
    EXPECT_TRUE(metadata->wrongTypes.isEmpty());
    // No key for the game version or the path.
    EXPECT_EQ(metadata->object.keys().size(), 7);
}

// todaysFolderNameCheck returns the refusal text for a leading "_" or ".", and an empty string
// when the name passes.
TEST(MetadataText, FolderNamesTheGameSkipsAreRefused) {
    EXPECT_EQ(modmaker::todaysFolderNameCheck(u"_lamps"_s), u"文件夹名称不能以_开头！"_s);
    // The game skips a leading "." on Windows too, where no listing hides it.
    EXPECT_EQ(modmaker::todaysFolderNameCheck(u".lamps"_s), u"文件夹名称不能以.开头！"_s);
    // A "." or "_" in any place other than the first character is allowed, and so are two-byte
    // characters in the folder name.
    EXPECT_EQ(modmaker::todaysFolderNameCheck(u"lamps.v1"_s), QString());
    EXPECT_EQ(modmaker::todaysFolderNameCheck(u"lamps_v1"_s), QString());
    EXPECT_EQ(modmaker::todaysFolderNameCheck(u"灯具包"_s), QString());
}

// Today's _metadata is UTF-8: Chinese is refused only where the game needs a
// name; the 2014 .modinfo keeps every rule.
TEST(FieldChecks, ChineseWhereEachLayoutTakesIt) {
    using game::Layout;
    // Each row edits the fields and names the layout to check. It gives the first failing message,
    // or an empty string when every check passes. It also gives the name today's _metadata would
    // carry, as todaysModName returns it.
    const struct {
        const char* name;
        void (*edit)(modmaker::ModFields&);
        Layout layout;
        QString message;
        // todaysModName falls back to folderName when modName holds two-byte characters. For
        // example, modName "灯具包" with folder "LampPack" gives "LampPack".
        QString todaysName;
    } cases[] = {
        {"friendly name today", [](auto& f) { f.modName = u"灯具包"_s; }, Layout::Today, QString(),
         u"LampPack"_s},
        {"friendly name 2014", [](auto& f) { f.modName = u"灯具包"_s; }, Layout::Beta2014,
         u"MOD名称不能含有中文！"_s, u"LampPack"_s},
        {"no name left",
         [](auto& f) {
             f.modName = u"灯具包"_s;
             f.folderName = u"灯具"_s;
         },
         Layout::Today, u"MOD名称含有中文时，文件夹名称不能含有中文（游戏以它作为MOD的name）！"_s,
         u"灯具"_s},
        {"chinese folder, plain name", [](auto& f) { f.folderName = u"灯具"_s; }, Layout::Today,
         QString(), u"lamppack"_s},
        {"author today", [](auto& f) { f.author = u"张三"_s; }, Layout::Today, QString(),
         u"lamppack"_s},
        {"author 2014", [](auto& f) { f.author = u"张三"_s; }, Layout::Beta2014,
         u"MOD作者不能含有中文！"_s, u"lamppack"_s},
        {"description today", [](auto& f) { f.description = u"两盏灯"_s; }, Layout::Today,
         QString(), u"lamppack"_s},
        {"description 2014", [](auto& f) { f.description = u"两盏灯"_s; }, Layout::Beta2014,
         u"MOD说明不能含有中文！"_s, u"lamppack"_s},
        {"prerequisite today", [](auto& f) { f.dependencies = u"灯"_s; }, Layout::Today,
         u"前置MOD不能含有中文！"_s, u"lamppack"_s},
        {"version today", [](auto& f) { f.modVersion = u"一"_s; }, Layout::Today,
         u"MOD版本不能含有中文！"_s, u"lamppack"_s},
        {"address today", [](auto& f) { f.supportUrl = u"http://例"_s; }, Layout::Today,
         u"MOD支持URL不能含有中文！"_s, u"lamppack"_s},
    };
    // SCOPED_TRACE labels every failure in the iteration with the row name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modmaker::ModFields fields = lampPack();
        c.edit(fields);
        EXPECT_EQ(modmaker::firstFailedCheck(fields, c.layout), c.message);
        // The name is computed even for rows that fail a check. In the "no name left" row the
        // fallback is the Chinese folder name, which is why the check refuses it.
        EXPECT_EQ(modmaker::todaysModName(fields), c.todaysName);
        // Only rows that pass on today's layout are written and parsed back. The 2014 rows and the
        // refused rows stop after the two checks above.
        if (!c.message.isEmpty() || c.layout != Layout::Today)
            continue;
        // The written file must carry the fallback as name while keeping the typed two-byte text
        // in friendlyName, author and description.
        const auto metadata = game::parseModMetadata(modmaker::metadataFileContent(fields));
        ASSERT_TRUE(metadata.has_value());
        EXPECT_EQ(metadata->name, c.todaysName);
        EXPECT_EQ(metadata->friendlyName, fields.modName);
        EXPECT_EQ(metadata->author, fields.author);
        EXPECT_EQ(metadata->description, fields.description);
    }
}

} // namespace

// Windows makes no folder whose name holds "?": refused there before anything
// is written; elsewhere the name is the player's to choose.
TEST(FieldChecks, QuestionMarkInAFolderNameWhereTheSystemRefusesIt) {
    // Only the folder name differs from lampPack, so any message comes from the question mark
    // alone.
    modmaker::ModFields fields = lampPack();
    fields.folderName = u"Lamps?"_s;
#ifdef Q_OS_WIN
    EXPECT_EQ(modmaker::firstFailedCheck(fields, game::Layout::Today),
              u"文件夹名称中不能含有?或控制字符（如换行、制表符）！"_s);
#else
    EXPECT_EQ(modmaker::firstFailedCheck(fields, game::Layout::Today), QString());
#endif
}
