/*
 * Builds throwaway game installations in temporary folders and checks that the launch check
 * reports what the game would stumble over in them. Each case is a list of entries: MOD folders,
 * packed archives and raw files. `make` writes every entry to disk before the check runs, because
 * the check reads only the disk. The parameterized cases call `checkMods` over places taken from
 * the folder layout. The later tests go through `Installation::read` and `checkBeforeLaunch`, and
 * also check how `workshopContentFolder` derives the Workshop folder from a game root. Every
 * finding is turned into one line with paths relative to a root, and the whole ordered list is
 * compared.
 */
#include "game/game_installation.h"
#include "game/launch_check.h"
#include "game/mod_sources.h"
#include "pak_writer.h"
#include "platform/files/paths.h"
#include "test_files.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using game::LaunchFinding;
using game::LaunchFindingKind;

// One entry of a test installation, below its root.
struct Entry {
    enum Kind {
        ModFolder, // a folder; content, when there is any, is its _metadata
        Pak,       // a real .pak whose metadata is the JSON object in content
        RawFile,   // a file holding content as it is
    };
    Kind kind;
    QString path;
    QByteArray content;
};

// Writes one entry below root, making any missing parent folders. The ASSERT macros only return
// from this helper, so a failed write shows up as a test failure and the calling test goes on
// running.
void make(const QString& root, const Entry& entry) {
    const QString path = QDir(root).filePath(entry.path);
    switch (entry.kind) {
    case Entry::ModFolder:
        // An empty content gives a folder without a metadata file, which is what the "mods/no
        // metadata" case needs.
        ASSERT_TRUE(QDir().mkpath(path));
        if (!entry.content.isEmpty()) {
            ASSERT_TRUE(testfiles::write(files::join(path, u"_metadata"_s), entry.content));
        }
        break;
    case Entry::Pak: {
        // The archive writer writes one file, so the folder that holds it is created first.
        QDir().mkpath(QFileInfo(path).path());
        // Content that is not a JSON object becomes an empty object here, and the archive then
        // carries empty metadata.
        const QJsonObject metadata = QJsonDocument::fromJson(entry.content).object();
        // Every archive holds one item file, so only the metadata differs from case to case.
        ASSERT_TRUE(pakwriter::writeArchive(
            path, {{u"/items/thing.item"_s, QByteArray("{\"itemName\": \"thing\"}")}}, metadata));
        break;
    }
    case Entry::RawFile:
        // The bytes go to disk unchanged, so a case can put a broken archive under a .pak name or
        // leave an empty marker file.
        ASSERT_TRUE(testfiles::write(path, entry.content));
        break;
    }
}

// A finding as one line, paths below the root: "kind path name [others]".
std::string lineOf(const LaunchFinding& finding, const QString& root) {
    // Paths are made relative to root and get forward slashes, so the expected lines read the same
    // on every platform.
    const QDir base(root);
    const auto shown = [&](const game::ModEntry& entry) {
        return QDir::fromNativeSeparators(base.relativeFilePath(entry.path)) +
               (entry.workshop ? u" (workshop)"_s : QString());
    };
    // The name is looked up by the integer value of `finding.kind`, so this table must follow the
    // order of the enumerators of `LaunchFindingKind`.
    static const char* const kinds[] = {"missing", "cycle",     "boot",   "broken",
                                        "wrong",   "duplicate", "ignored"};
    QString line = QString::fromLatin1(kinds[int(finding.kind)]) + u' ' + shown(finding.entry);
    if (!finding.name.isEmpty())
        line += u" name="_s + finding.name;
    if (finding.keptUnknown)
        line += u" kept unknown"_s;
    // The others are the rest of the cycle, joined as "cycle mods/a and mods/b.pak and mods/c".
    // For any other kind they are the entries the finding's entry stays over, as in "duplicate
    // mods/a name=same over mods/b".
    for (const game::ModEntry& other : finding.others)
        line += (finding.kind == LaunchFindingKind::DependencyCycle ? u" and "_s : u" over "_s) +
                shown(other);
    if (!finding.keys.isEmpty())
        line += u" keys="_s + finding.keys.join(u',');
    // Only broken metadata shows its problem number and error line, for example "broken mods/bad
    // json problem=2 line=3".
    if (finding.kind == LaunchFindingKind::BrokenMetadata)
        line += u" problem="_s + QString::number(int(finding.problem)) + u" line="_s +
                QString::number(finding.errorLine);
    return line.toStdString();
}

// `name` becomes the test's name. `expected` lists the finding lines in the order the check
// returns them.
struct CheckCase {
    const char* name;
    QList<Entry> entries;
    std::vector<std::string> expected;
};

// The test places: mods is the MOD folder, assets the game's own, each
// folder of workshop one Workshop item.
game::ModPlaces placesIn(const QString& root) {
    // The mods and assets folders are listed whether or not they exist. The Workshop items are the
    // existing subfolders of workshop, sorted by name; if that folder is absent, `entryList` is
    // empty and there are no items.
    game::ModPlaces places;
    places.modFolders << files::join(root, u"mods"_s);
    places.gameAssetFolders << files::join(root, u"assets"_s);
    const QDir workshop(files::join(root, u"workshop"_s));
    for (const QString& item : workshop.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        places.workshopItems << files::join(workshop.path(), item);
    return places;
}

// A base MOD in the game's own assets at priority -9999, so other entries can require "base"
// without it counting as a user MOD.
const QByteArray kBase = R"({"name": "base", "priority": -9999})";

std::vector<CheckCase> checkCases() {
    // Findings come grouped by kind: "EveryKindInItsOrder" expects missing, broken, duplicate and
    // then ignored, following the table in `lineOf`. For duplicates, a higher priority wins. At
    // equal priority the later entry wins, so mods/b.pak (priority 0) stays over mods/a (priority
    // 0) and over workshop/9 (priority -1).
    return {
        {"CleanSetFindsNothing",
         {{Entry::Pak, u"assets/packed.pak"_s, kBase},
          {Entry::ModFolder, u"mods/Frackin"_s, R"({"name": "fu", "requires": ["base"]})"},
          {Entry::Pak, u"mods/extra.pak"_s, R"({"name": "extra", "requires": ["fu"]})"},
          {Entry::ModFolder, u"mods/no metadata"_s, {}},
          {Entry::ModFolder, u"mods/comments"_s, "// made by hand\n{\"name\": \"c\" /* id */}"},
          // Entries the game skips by name, whatever they hold.
          {Entry::RawFile, u"mods/_notes.txt"_s, "x"},
          {Entry::RawFile, u"mods/.hidden.modpak"_s, "x"},
          {Entry::ModFolder, u"mods/_off"_s, "not json"},
          {Entry::Pak, u"workshop/123/contents.pak"_s, R"({"name": "ws", "requires": ["fu"]})"}},
         {}},
        {"MissingRequirement",
         {{Entry::Pak, u"assets/packed.pak"_s, kBase},
          {Entry::ModFolder, u"mods/a"_s, R"({"name": "a", "requires": ["base", "gone", "b"]})"},
          {Entry::Pak, u"mods/b.pak"_s, R"({"name": "b"})"},
          {Entry::Pak, u"workshop/7/contents.pak"_s, R"({"requires": ["also gone"]})"}},
         {"missing mods/a name=gone", "missing workshop/7/contents.pak (workshop) name=also gone"}},
        {"RequirementMetOnlyByTheGameAssetsIsMet",
         {{Entry::ModFolder, u"assets/user"_s, R"({"name": "user stuff"})"},
          {Entry::ModFolder, u"mods/a"_s, R"({"requires": ["user stuff"]})"}},
         {}},
        {"DuplicateNameTheLaterWinsAtEqualPriority",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "same"})"},
          {Entry::Pak, u"mods/b.pak"_s, R"({"name": "same"})"},
          {Entry::Pak, u"workshop/9/contents.pak"_s, R"({"name": "same", "priority": -1})"}},
         {"duplicate mods/b.pak name=same over mods/a over workshop/9/contents.pak (workshop)"}},
        {"DuplicateNameTheHigherPriorityStays",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "same", "priority": 5})"},
          {Entry::ModFolder, u"mods/b"_s, R"({"name": "same", "priority": 1})"}},
         {"duplicate mods/a name=same over mods/b"}},
        {"BrokenMetadata",
         {{Entry::ModFolder, u"mods/bad json"_s, "{\n\"name\": \"x\",\n}"},
          {Entry::ModFolder, u"mods/wrong type"_s, R"({"name": 5})"},
          {Entry::RawFile, u"mods/broken.pak"_s, "SBAsset6 but nothing else"},
          {Entry::Pak, u"mods/fine.pak"_s, R"({"name": "fine"})"}},
         {"broken mods/bad json problem=2 line=3", "broken mods/broken.pak problem=3 line=0",
          "wrong mods/wrong type keys=name"}},
        // Each load-order key the game cannot take, in a folder and in a .pak;
        // the other keys only upset the game's Mods menu.
        {"WrongTypesOfLoadOrderKeys",
         {{Entry::ModFolder, u"mods/a"_s, R"({"priority": "1", "author": 3})"},
          {Entry::Pak, u"mods/b.pak"_s, R"({"requires": "x"})"},
          {Entry::ModFolder, u"mods/c"_s, R"({"includes": 3, "name": 5})"},
          {Entry::Pak, u"mods/d.pak"_s, R"({"requires": ["fine", 2]})"},
          {Entry::ModFolder, u"mods/fine"_s, R"({"name": "fine", "version": 2})"}},
         {"wrong mods/a keys=priority", "wrong mods/b.pak keys=requires",
          "wrong mods/c keys=name,includes", "wrong mods/d.pak keys=requires"}},
        {"DependencyCycles",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "a", "requires": ["b"]})"},
          {Entry::Pak, u"mods/b.pak"_s, R"({"name": "b", "includes": ["c", "gone"]})"},
          {Entry::ModFolder, u"mods/c"_s, R"({"name": "c", "requires": ["a"]})"},
          {Entry::ModFolder, u"mods/d"_s, R"({"name": "d", "includes": ["d"]})"},
          {Entry::ModFolder, u"mods/e"_s, R"({"name": "e", "requires": ["a", "d"]})"},
          {Entry::Pak, u"workshop/3/contents.pak"_s, R"({"name": "w", "requires": ["w"]})"}},
         {"cycle mods/a and mods/b.pak and mods/c", "cycle mods/d",
          "cycle workshop/3/contents.pak (workshop)"}},
        // A cycle only through the MOD the game leaves out is none.
        {"CycleOfTheLeftOutDuplicateIsNone",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "a", "requires": ["a"]})"},
          {Entry::ModFolder, u"mods/b"_s, R"({"name": "a"})"}},
         {"duplicate mods/b name=a over mods/a"}},
        // Steam hands the game its Workshop items in an order of its own: of two
        // items with the same name and the highest priority, either may stay.
        {"WorkshopDuplicatesOfEqualPriorityKeepAnUnknownOne",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "same"})"},
          {Entry::Pak, u"workshop/1/contents.pak"_s, R"({"name": "same"})"},
          {Entry::Pak, u"workshop/2/contents.pak"_s, R"({"name": "same", "requires": ["gone"]})"}},
         {"missing workshop/2/contents.pak (workshop) name=gone",
          "duplicate workshop/1/contents.pak (workshop) name=same kept unknown over mods/a over "
          "workshop/2/contents.pak (workshop)"}},
        {"WorkshopDuplicatesOfHigherPriorityAreKnown",
         {{Entry::ModFolder, u"mods/a"_s, R"({"name": "same", "priority": 2})"},
          {Entry::Pak, u"workshop/1/contents.pak"_s, R"({"name": "same", "priority": 3})"},
          {Entry::Pak, u"workshop/2/contents.pak"_s, R"({"name": "same", "requires": ["gone"]})"}},
         {"duplicate workshop/1/contents.pak (workshop) name=same over mods/a over "
          "workshop/2/contents.pak (workshop)"}},
        {"IgnoredFiles",
         {{Entry::RawFile, u"mods/old.modpak"_s, "x"},
          {Entry::RawFile, u"mods/old.modinfo"_s, "{}"},
          {Entry::RawFile, u"mods/readme.txt"_s, "x"},
          // The empty marker the game ships in mods is nobody's mistake.
          {Entry::RawFile, u"mods/mods_go_here"_s, ""},
          // The game takes the extension in this case only.
          {Entry::Pak, u"mods/UPPER.PAK"_s, R"({"name": "upper"})"},
          {Entry::Pak, u"mods/fine.pak"_s, R"({"name": "fine"})"},
          // A Workshop item's stray files are Steam's business.
          {Entry::Pak, u"workshop/5/contents.pak"_s, R"({"name": "ws"})"},
          {Entry::RawFile, u"workshop/5/preview.png"_s, "x"}},
         {"ignored mods/UPPER.PAK", "ignored mods/old.modinfo", "ignored mods/old.modpak",
          "ignored mods/readme.txt"}},
        {"EveryKindInItsOrder",
         {{Entry::RawFile, u"mods/a.modpak"_s, "x"},
          {Entry::ModFolder, u"mods/b"_s, R"({"name": "d"})"},
          {Entry::ModFolder, u"mods/c"_s, R"({"name": "d", "requires": ["none"]})"},
          {Entry::ModFolder, u"mods/e"_s, "{"}},
         {"missing mods/c name=none", "broken mods/e problem=2 line=1",
          "duplicate mods/c name=d over mods/b", "ignored mods/a.modpak"}},
    };
}

class LaunchCheckTest : public testing::TestWithParam<CheckCase> {};

// Every case gets a fresh `QTemporaryDir`, which is removed when the test ends, so no case sees
// another's files.
TEST_P(LaunchCheckTest, FindsWhatTheGameWouldStumbleOver) {
    const CheckCase& c = GetParam();
    QTemporaryDir root;
    // The mods folder exists in every case, even where no entry lies in it.
    ASSERT_TRUE(QDir().mkpath(files::join(root.path(), u"mods"_s)));
    for (const Entry& entry : c.entries)
        make(root.path(), entry);
    std::vector<std::string> found;
    // The findings are compared as one vector, so both their count and their order must match.
    for (const LaunchFinding& finding : game::checkMods(placesIn(root.path())))
        found.push_back(lineOf(finding, root.path()));
    EXPECT_EQ(found, c.expected);
}

// Each case's name becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchCheckTest, testing::ValuesIn(checkCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LaunchCheck, WorkshopFolderOnlyForASteamLibrary) {
    // A root with no Workshop folder gives `nullopt`, which is compared as an empty string.
    const auto expect = [](const QString& root, const QString& workshop) {
        EXPECT_EQ(QDir::fromNativeSeparators(game::workshopContentFolder(root).value_or(QString())),
                  workshop)
            << root.toStdString();
    };
    // For a root of the form .../steamapps/common/<game>, the result is the sibling
    // steamapps/workshop/content folder.
    expect(u"/home/p/.local/share/Steam/steamapps/common/Starbound"_s,
           u"/home/p/.local/share/Steam/steamapps/workshop/content/211820"_s);
    // A capitalized "SteamApps" and a trailing slash give the same kind of result.
    expect(u"D:/Games/SteamApps/common/Starbound - Unstable/"_s,
           u"D:/Games/SteamApps/workshop/content/211820"_s);
    // A "common" folder that is not inside a steamapps folder, or no such folder at all, gives no
    // Workshop folder.
    expect(u"/home/p/GOG Games/Starbound/game"_s, QString());
    expect(u"/srv/common/Starbound"_s, QString());
    expect(u"/Starbound"_s, QString());
}

// A today's installation in a Steam library: the MOD folder of sbinit.config
// and the library's Workshop items are checked, the game's assets only lend
// their names.
TEST(LaunchCheck, TodaysInstallationInASteamLibrary) {
    QTemporaryDir library;
    const QString steamapps = files::join(library.path(), u"steamapps"_s);
    const QString root = QDir(steamapps).filePath(u"common/Starbound"_s);
    // `Installation::read` reads this installation from these files: an executable under linux and
    // an sbinit.config whose asset directories are ../assets/ and ../mods/ relative to that
    // folder. The `ASSERT_EQ` below confirms the layout is seen as Today.
    make(root, {Entry::RawFile, u"linux/starbound"_s, "x"});
    make(
        root,
        {Entry::RawFile, u"linux/sbinit.config"_s,
         R"({"assetDirectories": ["../assets/", "../mods/"], "storageDirectory": "../storage/"})"});
    make(root, {Entry::Pak, u"assets/packed.pak"_s, kBase});
    // A stray file in the game's assets produces no finding, because only MOD folders and Workshop
    // items are judged.
    make(root, {Entry::RawFile, u"assets/stray.txt"_s, "the game's folder is not ours to judge"});
    // "mine" requires "base" from the assets and "ws" from the Workshop item, and both are met, so
    // it brings no finding.
    make(root, {Entry::Pak, u"mods/mine.pak"_s, R"({"name": "mine", "requires": ["base", "ws"]})"});
    make(root, {Entry::RawFile, u"mods/old.modpak"_s, "x"});
    // The Workshop item lies where `workshopContentFolder` expects it for this root, so its
    // missing requirement is reported.
    make(steamapps, {Entry::Pak, u"workshop/content/211820/42/contents.pak"_s,
                     R"({"name": "ws", "requires": ["nowhere"]})"});

    const game::Installation installation = game::Installation::read(root, game::Platform::Linux);
    ASSERT_EQ(installation.layout(), game::Layout::Today);
    std::vector<std::string> found;
    // Paths are printed relative to steamapps, so the Workshop item and the MOD folder both appear
    // below one root.
    for (const LaunchFinding& finding : game::checkBeforeLaunch(installation))
        found.push_back(lineOf(finding, steamapps));
    EXPECT_EQ(found, (std::vector<std::string>{
                         "missing workshop/content/211820/42/contents.pak (workshop) name=nowhere",
                         "ignored common/Starbound/mods/old.modpak"}));
}

// A Beta2014 installation gets no check at all, even though it holds a missing requirement and a
// file that would otherwise be reported as ignored.
TEST(LaunchCheck, The2014LayoutHasNoCheck) {
    QTemporaryDir root;
    make(root.path(), {Entry::RawFile, u"win32/starbound_opengl.exe"_s, "x"});
    make(root.path(), {Entry::RawFile, u"mods/readme.txt"_s, "x"});
    make(root.path(), {Entry::ModFolder, u"mods/a"_s, R"({"requires": ["gone"]})"});
    const game::Installation installation =
        game::Installation::read(root.path(), game::Platform::Windows);
    ASSERT_EQ(installation.layout(), game::Layout::Beta2014);
    EXPECT_TRUE(game::checkBeforeLaunch(installation).isEmpty());
}

} // namespace
