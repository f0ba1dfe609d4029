/*
 * Tests the functions that decide which directory entries are offered as MODs and what text
 * describes each one. modEntries has two forms: one takes a layout, and the plain form keeps
 * folders plus packed .modpak files. detailLines and workshopEntryText turn a ModMetadataRead into
 * the lines shown for an entry. readOf builds a successful read from JSON text, and brokenRead
 * builds a failed one with a chosen problem, file and line.
 */
#include "modmanager/mod_lists.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the lowercase ".modpak" suffix at the very end counts. Any other case, a further suffix, a
// missing dot, another extension or an empty name is rejected. Two-byte characters and brackets in
// the stem are allowed.
TEST(ModLists, PackedNameNeedsExactCaseExtension) {
    const struct {
        QString name;
        bool packed;
    } cases[] = {
        {u"x.modpak"_s, true},  {u"中文字体.modpak"_s, true}, {u"[中文字体].modpak"_s, true},
        {u"y.MODPAK"_s, false}, {u"y.Modpak"_s, false},       {u"x.modpak.bak"_s, false},
        {u"xmodpak"_s, false},  {u"x.pak"_s, false},          {u"readme.txt"_s, false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modlists::isPackedModName(c.name), c.packed) << c.name.toStdString();
}

// Folders come first in the order given, then packed files in the order given, with no sorting.
// Folders are kept whatever they are called, except "." and "..", while files that are not packed
// MODs are dropped. Empty input gives an empty list.
TEST(ModLists, FoldersFirstThenPackedFilesInListingOrder) {
    const struct {
        QStringList folders;
        QStringList files;
        QStringList entries;
    } cases[] = {
        {{}, {}, {}},
        {{u"B"_s, u"a"_s},
         {u"x.modpak"_s, u"y.MODPAK"_s, u"readme.txt"_s},
         {u"B"_s, u"a"_s, u"x.modpak"_s}},
        // Listing order is kept, never sorted.
        {{u"zeta"_s, u"Alpha"_s},
         {u"b.modpak"_s, u"a.modpak"_s},
         {u"zeta"_s, u"Alpha"_s, u"b.modpak"_s, u"a.modpak"_s}},
        // A folder named like a packed MOD is one folder entry.
        {{u"f.modpak"_s}, {}, {u"f.modpak"_s}},
        {{u"."_s, u".."_s, u"m"_s}, {}, {u"m"_s}},
        {{}, {u"only.txt"_s}, {}},
    };
    // The expected entries are joined into one string so that a failure shows the case.
    for (const auto& c : cases)
        EXPECT_EQ(modlists::modEntries(c.folders, c.files), c.entries)
            << c.entries.join(u',').toStdString();
}

// The 2014 layout gives the same result as the plain form above. Today's layout drops names that
// start with "_" and takes ".pak" files in place of ".modpak". Here it keeps B, a and y.pak but
// not "_off", "_z.pak" or x.modpak.
TEST(ModLists, EachLayoutOffersItsOwnKindOfEntry) {
    const QStringList folders{u"B"_s, u"_off"_s, u"a"_s};
    const QStringList files{u"x.modpak"_s, u"y.pak"_s, u"_z.pak"_s, u"readme.txt"_s};
    // The 2014 listing is the one above, leading "_" and .pak files included.
    EXPECT_EQ(modlists::modEntries(game::Layout::Beta2014, folders, files),
              (QStringList{u"B"_s, u"_off"_s, u"a"_s, u"x.modpak"_s}));
    EXPECT_EQ(modlists::modEntries(game::Layout::Today, folders, files),
              (QStringList{u"B"_s, u"a"_s, u"y.pak"_s}));
}

// A read as it would come from a good _metadata file. The JSON must be something parseModMetadata
// accepts, because its result is dereferenced directly.
game::ModMetadataRead readOf(const QByteArray& json) {
    game::ModMetadataRead read;
    read.sourceFile = u"/m/Lamps/_metadata"_s;
    read.metadata = *game::parseModMetadata(json);
    return read;
}

game::ModMetadataRead brokenRead(game::MetadataProblem problem, const QString& file) {
    game::ModMetadataRead read;
    read.problem = problem;
    read.sourceFile = file;
    read.errorLine = 4;
    return read;
}

// The first line is the title, taken from friendlyName, else name, else the entry name passed in.
// It is followed by author, version and prerequisites, separated by full-width spaces, with
// prerequisites joined by a full-width comma. The description follows on a second line with runs
// of whitespace folded to one space: "Two lamps.\n  Bright." becomes "Two lamps. Bright.". A
// Workshop read gets a prefix on the first line. For a failed read, only the file name is shown,
// not the path: "/m/L/.metadata" shows as ".metadata".
TEST(ModLists, DetailLinesSayWhatTheMetadataHolds) {
    const struct {
        const char* name;
        game::ModMetadataRead read;
        bool workshop;
        QStringList lines;
    } cases[] = {
        {"every field",
         readOf(R"({"name":"lamps","friendlyName":"灯具","author":"小明","version":"1.2",
                   "description":"Two lamps.\n  Bright.","requires":["base","x"]})"),
         false,
         {u"灯具　作者：小明　版本：1.2　前置MOD：base，x"_s, u"Two lamps. Bright."_s}},
        {"name only", readOf(R"({"name":"lamps"})"), false, {u"lamps"_s}},
        {"no title in the metadata: the entry's name",
         readOf(R"({"author":"a"})"),
         false,
         {u"Lamps.pak　作者：a"_s}},
        {"folder without a metadata file",
         game::ModMetadataRead{},
         false,
         {u"Lamps.pak　（没有_metadata信息文件）"_s}},
        {"Workshop item",
         readOf(R"({"friendlyName":"FU"})"),
         true,
         {u"Steam创意工坊（由Steam管理，只读）：FU"_s}},
        {"broken JSON",
         brokenRead(game::MetadataProblem::NotGameJson, u"/m/L/.metadata"_s),
         false,
         {u"无法读取该MOD的信息：.metadata 第4行有错误，整个游戏将因此无法启动"_s}},
        {"broken archive",
         brokenRead(game::MetadataProblem::ArchiveBroken, u"/m/L.pak"_s),
         true,
         {u"Steam创意工坊（由Steam管理，只读）：无法读取该MOD的信息：L.pak "
          u"已损坏，不是完整的.pak文件，"
          u"整个游戏将因此无法启动"_s}},
        // A load-order key of the wrong type stops the whole game: said in
        // place of the description, as the check before launch says it.
        {"priority as text",
         readOf(R"({"name":"lamps","priority":"1","description":"Two lamps."})"),
         false,
         {u"lamps"_s, u"该MOD的元数据中“priority”应为数字（不加引号），整个游戏将因此无法启动"_s}},
        {"requires as one name, name as a number",
         readOf(R"({"name":5,"friendlyName":"灯","requires":"x"})"),
         true,
         {u"Steam创意工坊（由Steam管理，只读）：灯"_s,
          u"该MOD的元数据中“name”应为文字（用双引号括起），“requires”应为MOD名称的列表，"
          u"如 [\"名称\"]，整个游戏将因此无法启动"_s}},
        {"a wrong type the game does not read at start",
         readOf(R"({"name":"lamps","author":7})"),
         false,
         {u"lamps"_s}},
        {"unreadable file",
         brokenRead(game::MetadataProblem::FileUnreadable, u"/m/L/_metadata"_s),
         false,
         {u"无法读取该MOD的信息：_metadata 无法打开"_s}},
    };
    // "Lamps.pak" is the entry name, used only when the metadata gives neither friendlyName nor
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(modlists::detailLines(c.read, u"Lamps.pak"_s, c.workshop), c.lines) << c.name;
}

// Workshop entries use friendlyName, then name, then the item number passed as the second
// argument. A broken archive also falls back to the number.
TEST(ModLists, WorkshopEntriesAreTitledAsTheGameTitlesThem) {
    EXPECT_EQ(modlists::workshopEntryText(readOf(R"({"name":"fu","friendlyName":"FU"})"), u"7"_s),
              u"[Steam创意工坊] FU"_s);
    EXPECT_EQ(modlists::workshopEntryText(readOf(R"({"name":"fu"})"), u"7"_s),
              u"[Steam创意工坊] fu"_s);
    // Every item's archive is contents.pak: the number tells them apart.
    EXPECT_EQ(modlists::workshopEntryText(readOf("{}"), u"729480149"_s),
              u"[Steam创意工坊] 729480149"_s);
    EXPECT_EQ(modlists::workshopEntryText(
                  brokenRead(game::MetadataProblem::ArchiveBroken, u"/w/7/contents.pak"_s), u"7"_s),
              u"[Steam创意工坊] 7"_s);
}

} // namespace
