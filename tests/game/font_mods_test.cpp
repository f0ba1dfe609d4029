/*
 * Checks how a font MOD is recognised: by a hint in a metadata name or friendlyName, by font files
 * under the game's font folders, and by a search of the MOD folders and Workshop items for a
 * folder or .pak that shows either. Each test runs a table of cases one by one, and every
 * expectation carries the case's text so a failure names the case. The search test builds each
 * case's entries with make in a fresh temporary folder, points a game::ModPlaces at its mods and
 * workshop/11 folders, and compares the path found, relative to that folder.
 */
#include "game/font_mods.h"
#include "game/launch_check.h"
#include "pak_writer.h"
#include "platform/files/paths.h"
#include "test_files.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One case for namesAFontMod: the metadata text and whether it must count as naming a font MOD.
struct NameCase {
    const char* metadata; // a _metadata text
    bool fontMod;
};

// The cases expect the hint to count in either field, upper-case FONT as well as mixed-case
// ChineseFont, and an empty object to parse but name nothing.
TEST(FontMods, NameOrFriendlyNameHoldsAHint) {
    const NameCase cases[] = {
        {R"({"name": "ChineseFont"})", true},
        {R"({"name": "x", "friendlyName": "中文字体补丁"})", true},
        {R"({"friendlyName": "星界边境汉化"})", true},
        {R"({"name": "zh-chinese-translation"})", true},
        {R"({"name": "FONT"})", true},
        {R"({"friendlyName": "中文"})", true},
        // Only the two names count: a description or author that mentions
        // a font says nothing about what the MOD brings.
        {R"({"name": "more weapons", "description": "uses a chinese font"})", false},
        {R"({"name": "fan art", "author": "字体"})", false},
        {R"({})", false},
    };
    for (const NameCase& c : cases) {
        // Every metadata text here is valid JSON, so the ASSERT only stops the loop if
        // parseModMetadata rejects one of them.
        const auto metadata = game::parseModMetadata(QByteArray(c.metadata));
        ASSERT_TRUE(metadata.has_value()) << c.metadata;
        EXPECT_EQ(game::namesAFontMod(*metadata), c.fontMod) << c.metadata;
    }
}

// The cases expect a .ttf or .otf file, in any letter case, anywhere below /font or /fonts at the
// root; a missing leading '/', a deeper font folder such as /items/font, or a folder merely
// starting with "font" does not count.
TEST(FontMods, FontAssetsLieInTheGamesFontFolders) {
    const struct {
        const char* path;
        bool font;
    } cases[] = {
        {"/font/hobo.ttf", true},       {"/fonts/wqy.otf", true},    {"/font/SimHei.TTF", true},
        {"/font/sub/x.ttf", true},      {"/font/readme.txt", false}, {"/hobo.ttf", false},
        {"/items/font/x.ttf", false},   {"/fontx/x.ttf", false},     {"font/x.ttf", false},
        {"/interface/font.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::isFontAsset(QString::fromUtf8(c.path)), c.font) << c.path;
}

// One entry of a MOD folder, below the test folder.
struct Entry {
    // Picks how make builds the entry: a folder with files, a .pak archive, or a single plain
    // file.
    enum Kind { Folder, Pak, File } kind;
    QString path;
    // For a File entry these bytes are the whole file content, as in "not an archive".
    QByteArray metadata; // a folder's _metadata, a .pak's metadata object; may be empty
    // Folder files are relative to the folder; archive paths start with '/', as isFontAsset
    // expects.
    QStringList files;   // inside the folder or the archive
};

// ASSERT_* inside this helper returns only from make, so a failed step leaves the rest of that
// entry unbuilt while the test runs on and then fails.
void make(const QString& root, const Entry& entry) {
    const QString path = QDir(root).filePath(entry.path);
    switch (entry.kind) {
    case Entry::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        // An empty metadata writes no _metadata file, which lets a case try a folder that has
        // none.
        if (!entry.metadata.isEmpty()) {
            ASSERT_TRUE(testfiles::write(files::join(path, u"_metadata"_s), entry.metadata));
        }
        // Content does not matter; only each file's name and place are read.
        for (const QString& file : entry.files) {
            ASSERT_TRUE(testfiles::write(QDir(path).filePath(file), "glyphs"));
        }
        break;
    case Entry::Pak: {
        // Each archive also holds /items/thing.item, so a .pak with no font files listed still
        // holds an asset outside the font folders.
        QList<pakwriter::PakFile> files{{u"/items/thing.item"_s, "{}"}};
        for (const QString& file : entry.files)
            files << pakwriter::PakFile{file, "glyphs"};
        // The parent folder must exist before writing, e.g. workshop/11 for the Workshop case.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(
            pakwriter::writeArchive(path, files, QJsonDocument::fromJson(entry.metadata).object()));
        break;
    }
    case Entry::File:
        // Writes the metadata bytes as raw content, e.g. an empty .modpak or a .pak that is not an
        // archive.
        ASSERT_TRUE(testfiles::write(path, entry.metadata));
        break;
    }
}

struct FindCase {
    const char* name;
    QList<Entry> entries;
    // Compared with the path shown at the end of the loop; an empty string expects findFontMod to
    // find nothing.
    QString found; // below the test folder; empty: none
};

TEST(FontMods, FindsAFontModByWhatItSaysOrHolds) {
    // The cases expect names starting with '_' or '.' to be skipped, the old .modpak and .modinfo
    // forms to be ignored, and an unreadable archive to give no result rather than a match.
    const FindCase cases[] = {
        {"nothing", {{Entry::Folder, u"mods/weapons"_s, R"({"name": "weapons"})", {}}}, {}},
        {"folder named by its metadata",
         {{Entry::Folder, u"mods/a"_s, R"({"name": "a"})", {}},
          {Entry::Folder, u"mods/zh"_s, R"({"friendlyName": "中文字体"})", {}}},
         u"mods/zh"_s},
        {"folder holding fonts, without metadata",
         {{Entry::Folder, u"mods/glyphs"_s, {}, {u"font/hobo.ttf"_s}}},
         u"mods/glyphs"_s},
        {"folder holding fonts in fonts/",
         {{Entry::Folder, u"mods/glyphs"_s, R"({"name": "g"})", {u"fonts/wqy.OTF"_s}}},
         u"mods/glyphs"_s},
        {"pak holding fonts",
         {{Entry::Pak, u"mods/glyphs.pak"_s, R"({"name": "g"})", {u"/font/hobo.ttf"_s}}},
         u"mods/glyphs.pak"_s},
        {"pak named by its metadata",
         {{Entry::Pak, u"mods/z.pak"_s, R"({"name": "SimplifiedChinese"})", {}}},
         u"mods/z.pak"_s},
        {"Workshop item",
         {{Entry::Pak, u"workshop/11/contents.pak"_s, R"({"friendlyName": "汉化"})", {}}},
         u"workshop/11/contents.pak"_s},
        // What today's game does not load does not count.
        {"2014 names",
         {{Entry::File, u"mods/中文字体.modpak"_s, {}, {}},
          {Entry::Folder, u"mods/游戏汉化补丁"_s, {}, {u"GAME-CN.modinfo"_s}}},
         {}},
        {"skipped names",
         {{Entry::Folder, u"mods/_中文字体"_s, R"({"name": "font"})", {}},
          {Entry::Pak, u"mods/.font.pak"_s, R"({"name": "font"})", {}}},
         {}},
        {"font files elsewhere in the MOD",
         {{Entry::Folder, u"mods/a"_s, {}, {u"hobo.ttf"_s, u"font/readme.txt"_s}},
          {Entry::Pak, u"mods/b.pak"_s, {}, {u"/items/font.ttf"_s}}},
         {}},
        {"unreadable archive", {{Entry::File, u"mods/font.pak"_s, "not an archive", {}}}, {}},
    };
    for (const FindCase& c : cases) {
        // A fresh temporary folder per case, so no entry of one case is seen by the next.
        QTemporaryDir root;
        for (const Entry& entry : c.entries)
            make(root.path(), entry);
        // Makes sure mods exists even for a case whose entries lie only under workshop/11.
        QDir().mkpath(root.filePath(u"mods"_s));
        game::ModPlaces places;
        places.modFolders = {files::join(root.path(), u"mods"_s)};
        places.workshopItems = {files::join(root.path(), u"workshop/11"_s)};
        // Holds the path of the MOD found, or nothing.
        const std::optional<QString> found = game::findFontMod(places);
        // Made relative with forward slashes so it can equal a case's "mods/zh"; nothing found
        // becomes an empty string, matching an empty found.
        const QString shown =
            found ? QDir::fromNativeSeparators(QDir(root.path()).relativeFilePath(*found))
                  : QString();
        EXPECT_EQ(shown.toStdString(), c.found.toStdString()) << c.name;
    }
}

} // namespace
