/*
 * Tests the game-installation model against real folders built in temporary directories.
 * GameFolder writes the listed files and folders. Installation::read is then pointed at the
 * folder, or at a subfolder, with a platform, and the paths it reports are made relative to the
 * folder and compared with expected tables. Other tests call the free helpers directly: boot-file
 * parsing, levelsAboveRoot, showsTheGame, library-list parsing and the default install folder
 * lists. A Linux-only test swaps HOME to see which default folder is found first.
 */
#include "game/game_installation.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using game::Installation;
using game::Layout;
using game::Platform;

namespace {

// The shipped boot files: backslashes on Windows, slashes elsewhere.
const QByteArray kWindowsBoot = R"({
  "assetDirectories" : [
    "..\\assets\\",
    "..\\mods\\"
  ],

  "storageDirectory" : "..\\storage\\",

  "defaultConfiguration" : {
    "gameServerBind" : "*"
  }
}
)";
// Same settings on one line with forward slashes. The boot tests put the file in game/linux/, so
// "../storage/" resolves to game/storage and both shipped forms give storage "storage" and mods
// "mods".
const QByteArray kUnixBoot =
    R"({ "assetDirectories" : [ "../assets/", "../mods/" ], "storageDirectory" : "../storage/" })";

// A game folder made of real files in a temporary folder. Names are written
// with "/" and a trailing "/" makes a folder.
class GameFolder {
public:
    // Entries are added in list order. EXPECT_TRUE only records a failure, so construction goes on
    // even if the temporary folder could not be made.
    explicit GameFolder(const QStringList& entries) {
        EXPECT_TRUE(m_dir.isValid());
        for (const QString& entry : entries)
            add(entry);
    }
    // A name ending in "/" goes through mkpath, which also makes missing parents. Any other name
    // becomes a file holding the given bytes, a short fixed text unless a test passes real
    // content.
    void add(const QString& entry, const QByteArray& content = "stand-in") {
        if (entry.endsWith(u'/'))
            EXPECT_TRUE(QDir().mkpath(path(entry)));
        else
            EXPECT_TRUE(testfiles::write(path(entry), content));
    }
    // The path of a relative name; the folder itself for an empty one.
    QString path(const QString& relative = QString()) const {
        // Example: "win64/" gives "<tmp>/win64/", the chop drops the trailing "/", and the result
        // is "<tmp>/win64" in native separators.
        QString path = m_dir.path();
        if (!relative.isEmpty())
            path += u'/' + relative;
        if (path.endsWith(u'/'))
            path.chop(1);
        return QDir::toNativeSeparators(path);
    }
    // Turns a path the model returned back into a slash name like the tables use, e.g.
    // "<tmp>\win64\starbound.exe" becomes "win64/starbound.exe". Paths outside the folder come
    // back with "../".
    QString relative(const QString& path) const {
        if (path.isEmpty())
            return u"<none>"_s;
        // This is an exact text comparison, so the folder itself reads as "." rather than whatever
        // relativeFilePath would give for it.
        if (path == this->path())
            return u"."_s;
        return QDir::fromNativeSeparators(QDir(m_dir.path()).relativeFilePath(path));
    }

private:
    // Each GameFolder gets a fresh folder, which QTemporaryDir removes when the object is
    // destroyed, so no row sees another row's files.
    QTemporaryDir m_dir;
};

// What the model makes of a folder, relative to it.
struct Reading {
    Layout layout;
    // "." when the root is the folder itself, otherwise a path below it, e.g. "linux" in the last
    // layout row.
    QString root;
    QString program;       // launched with the OpenGL option on
    QString workingFolder; // "<none>": the program's own
    QString processName;
    QString unpacker; // "<none>" when the game has no tool
    QString packer;
    // Save and mod folders are compared even when they do not exist. kTodayWindows has no
    // storage/universe, yet its reading expects "storage/universe".
    QString player;
    QString universe;
    QString mods;
};

// One layout row: the entries to create, the platform to read for, which folder to hand to read,
// and the reading expected back.
struct LayoutCase {
    // Passed to SCOPED_TRACE, so a failure names its row.
    const char* what;
    QStringList entries;
    Platform platform;
    QString picked; // relative to the folder; empty: the folder itself
    Reading expected;
};

// The 2014 layout: both renderers' programs in win32, with player, universe and mods directly at
// the root.
const QStringList kBeta = {u"win32/starbound.exe"_s, u"win32/starbound_opengl.exe"_s, u"player/"_s,
                           u"universe/"_s, u"mods/"_s};
// Today's Windows layout with both 64- and 32-bit games. The tools exist only in win32 and saves
// live under storage.
const QStringList kTodayWindows = {u"win64/starbound.exe"_s,      u"win64/sbinit.config"_s,
                                   u"win32/starbound.exe"_s,      u"win32/sbinit.config"_s,
                                   u"win32/asset_unpacker.exe"_s, u"win32/asset_packer.exe"_s,
                                   u"storage/player/"_s,          u"mods/"_s};
// Today's Linux layout: a start script and the game binary side by side, with the tools next to
// them.
const QStringList kTodayLinux = {u"linux/run-client.sh"_s, u"linux/starbound"_s,
                                 u"linux/sbinit.config"_s, u"linux/asset_unpacker"_s,
                                 u"linux/asset_packer"_s,  u"storage/universe/"_s};
// Today's macOS layout: the program sits three levels inside the bundle, and the boot file and
// tools sit beside the bundle in osx.
const QStringList kTodayMac = {u"osx/Starbound.app/Contents/MacOS/starbound"_s,
                               u"osx/sbinit.config"_s, u"osx/asset_unpacker"_s,
                               u"osx/asset_packer"_s};

// A braced list cannot be an operand of +, so this function takes the extra entries as a parameter
// and concatenates them.
QStringList plus(QStringList entries, const QStringList& more) {
    return entries + more;
}

Reading withoutTools(Reading reading) {
    reading.unpacker = reading.packer = u"<none>"_s;
    return reading;
}

// With the OpenGL option the 2014 game launches starbound_opengl.exe, has no working folder of its
// own and has no tools. Its saves sit at the root.
const Reading kBetaReading = {Layout::Beta2014,
                              u"."_s,
                              u"win32/starbound_opengl.exe"_s,
                              u"<none>"_s,
                              u"starbound_opengl.exe"_s,
                              u"<none>"_s,
                              u"<none>"_s,
                              u"player"_s,
                              u"universe"_s,
                              u"mods"_s};
// The 64-bit program is preferred and runs from win64, while both tools are found in win32 because
// only that folder holds them.
const Reading kTodayWindowsReading = {Layout::Today,
                                      u"."_s,
                                      u"win64/starbound.exe"_s,
                                      u"win64"_s,
                                      u"starbound.exe"_s,
                                      u"win32/asset_unpacker.exe"_s,
                                      u"win32/asset_packer.exe"_s,
                                      u"storage/player"_s,
                                      u"storage/universe"_s,
                                      u"mods"_s};
// Linux launches the start script, but the process to watch is the binary "starbound", not the
// script.
const Reading kTodayLinuxReading = {Layout::Today,
                                    u"."_s,
                                    u"linux/run-client.sh"_s,
                                    u"linux"_s,
                                    u"starbound"_s,
                                    u"linux/asset_unpacker"_s,
                                    u"linux/asset_packer"_s,
                                    u"storage/player"_s,
                                    u"storage/universe"_s,
                                    u"mods"_s};
// The program path reaches into the bundle, while the working folder is osx, where the boot file
// lies.
const Reading kTodayMacReading = {Layout::Today,
                                  u"."_s,
                                  u"osx/Starbound.app/Contents/MacOS/starbound"_s,
                                  u"osx"_s,
                                  u"starbound"_s,
                                  u"osx/asset_unpacker"_s,
                                  u"osx/asset_packer"_s,
                                  u"storage/player"_s,
                                  u"storage/universe"_s,
                                  u"mods"_s};

// Each row of the layout table, on each platform, and the ways a folder is
// picked.
const LayoutCase kLayoutCases[] = {
    {"2014 folder as the game's parts describe it", kBeta, Platform::Windows, {}, kBetaReading},
    {"2014 folder read on Linux", kBeta, Platform::Linux, {}, kBetaReading},
    {"saves alone at the root", {u"universe/"_s}, Platform::Linux, {}, kBetaReading},
    {"a folder with no sign is used as a 2014 folder",
     {u"something/"_s},
     Platform::Windows,
     {},
     kBetaReading},
    {"today on Windows", kTodayWindows, Platform::Windows, {}, kTodayWindowsReading},
    {"today on Windows, 32-bit game only",
     {u"win32/starbound.exe"_s, u"win32/sbinit.config"_s, u"win32/asset_packer.exe"_s},
     Platform::Windows,
     {},
     {Layout::Today, u"."_s, u"win32/starbound.exe"_s, u"win32"_s, u"starbound.exe"_s, u"<none>"_s,
      u"win32/asset_packer.exe"_s, u"storage/player"_s, u"storage/universe"_s, u"mods"_s}},
    {"today on Windows, tools copied into win64",
     {u"win64/starbound.exe"_s, u"win64/asset_unpacker.exe"_s},
     Platform::Windows,
     {},
     {Layout::Today, u"."_s, u"win64/starbound.exe"_s, u"win64"_s, u"starbound.exe"_s,
      u"win64/asset_unpacker.exe"_s, u"<none>"_s, u"storage/player"_s, u"storage/universe"_s,
      u"mods"_s}},
    {"today on Linux", kTodayLinux, Platform::Linux, {}, kTodayLinuxReading},
    {"today on Linux without the start script",
     {u"linux/starbound"_s},
     Platform::Linux,
     {},
     {Layout::Today, u"."_s, u"linux/starbound"_s, u"linux"_s, u"starbound"_s, u"<none>"_s,
      u"<none>"_s, u"storage/player"_s, u"storage/universe"_s, u"mods"_s}},
    {"today on macOS", kTodayMac, Platform::MacOS, {}, kTodayMacReading},
    {"today's folder of every platform, read on Linux",
     kTodayWindows + kTodayLinux + kTodayMac,
     Platform::Linux,
     {},
     kTodayLinuxReading},
    {"storage alone decides",
     {u"storage/"_s},
     Platform::Linux,
     {},
     withoutTools(kTodayLinuxReading)},
    {"a boot file alone decides",
     {u"osx/sbinit.config"_s},
     Platform::MacOS,
     {},
     withoutTools(kTodayMacReading)},
    {"both layouts' signs: today's wins",
     plus(kBeta, {u"storage/"_s, u"win64/starbound.exe"_s}),
     Platform::Windows,
     {},
     withoutTools(kTodayWindowsReading)},
    {"linux picked", kTodayLinux, Platform::Linux, u"linux"_s, kTodayLinuxReading},
    {"win64 picked", kTodayWindows, Platform::Windows, u"win64"_s, kTodayWindowsReading},
    {"osx picked", kTodayMac, Platform::MacOS, u"osx"_s, kTodayMacReading},
    {"Starbound.app picked", kTodayMac, Platform::MacOS, u"osx/Starbound.app"_s, kTodayMacReading},
    {"win32 of a 2014 folder picked", kBeta, Platform::Windows, u"win32"_s, kBetaReading},
    {"a folder named linux whose parent is no game is itself the game folder",
     {u"linux/notes.txt"_s},
     Platform::Linux,
     u"linux"_s,
     {Layout::Beta2014, u"linux"_s, u"linux/win32/starbound_opengl.exe"_s, u"<none>"_s,
      u"starbound_opengl.exe"_s, u"<none>"_s, u"<none>"_s, u"linux/player"_s, u"linux/universe"_s,
      u"linux/mods"_s}},
};

// Each row builds its own folder, destroyed at the end of the iteration, and reads it. Example:
// "osx/Starbound.app" picked climbs two levels to the root, so root reads ".". In the last row,
// "linux" has no game above it, so it stays the root and the 2014 paths are built beneath it.
TEST(GameInstallation, LayoutsAndPathsOfRealFolders) {
    for (const LayoutCase& row : kLayoutCases) {
        SCOPED_TRACE(row.what);
        const Reading& c = row.expected;
        GameFolder folder(row.entries);
        // An empty picked name hands read the folder itself.
        const Installation game = Installation::read(folder.path(row.picked), row.platform);
        EXPECT_EQ(game.layout(), c.layout);
        EXPECT_EQ(folder.relative(game.root()), c.root);
        // Asks for the OpenGL renderer. Only the 2014 layout has a separate program for it.
        const game::LaunchCommand launch = game.launch(true);
        EXPECT_EQ(folder.relative(launch.program), c.program);
        EXPECT_EQ(folder.relative(launch.workingFolder), c.workingFolder);
        EXPECT_EQ(launch.processName, c.processName);
        // None of these files starts like a program, so no row may be judged Windows-only.
        // OnlyWindowsGamesWhereTheyCannotRun covers the other case.
        EXPECT_FALSE(launch.windowsOnly);
        const auto found = [&folder](const game::AssetTool& tool) {
            return tool.found ? folder.relative(tool.path) : u"<none>"_s;
        };
        EXPECT_EQ(found(game.unpacker()), c.unpacker);
        EXPECT_EQ(found(game.packer()), c.packer);
        EXPECT_EQ(folder.relative(game.playerFolder()), c.player);
        EXPECT_EQ(folder.relative(game.universeFolder()), c.universe);
        EXPECT_EQ(folder.relative(game.modsFolder()), c.mods);
        // The program's own folders stay at the game root in both layouts.
        EXPECT_EQ(game.disabledModsFolder(), game::disabledModsFolder(game.root()));
        EXPECT_EQ(game.backupRoot(), game::backupRoot(game.root()));
    }
}

// Runs twice, with and without a trailing native separator. Each time the root is the chosen text
// unchanged, and each path equals the free function's result for that same text.
TEST(GameInstallation, The2014FolderGivesThePathsItAlwaysGave) {
    // The chosen text is kept as it is, trailing separator and all, so every
    // path of the 2014 layout is the one built before the model existed.
    for (const QString& suffix : {QString(), QString(QDir::separator())}) {
        GameFolder folder(kBeta);
        // QDir::separator is the native one, so the second round ends in "\" on Windows and "/"
        // elsewhere.
        const QString chosen = folder.path() + suffix;
        const Installation game = Installation::read(chosen, Platform::Windows);
        EXPECT_EQ(game.root(), chosen);
        EXPECT_EQ(game.launch(false).program, game::gameExecutablePath(chosen, false));
        EXPECT_EQ(game.launch(true).program, game::gameExecutablePath(chosen, true));
        EXPECT_EQ(game.launch(false).processName, u"starbound.exe"_s);
        EXPECT_EQ(game.modsFolder(), game::modsFolder(chosen));
        // The 2014 layout has no boot file, so its only asset folder is mods.
        EXPECT_EQ(game.assetFolders(), QStringList{game::modsFolder(chosen)});
        EXPECT_EQ(game.playerFolder(), game::playerFolder(chosen));
        EXPECT_EQ(game.universeFolder(), game::universeFolder(chosen));
        EXPECT_EQ(game.chineseFontPaths(), game::chineseFontPaths(chosen));
        // The 2014 layout has no storage folder, so the model gives an empty string.
        EXPECT_EQ(game.storageFolder(), QString());
    }
}

// The 2014 game lists both renderers' names on every platform. Today's game has one name, plus the
// .exe form outside Windows.
TEST(GameInstallation, TodaysGameHasOneRendererAndItsOwnProcessNames) {
    const struct {
        QStringList entries;
        Platform platform;
        QStringList names;
        QStringList servers;
    } cases[] = {
        {kBeta,
         Platform::Windows,
         {u"starbound.exe"_s, u"starbound_opengl.exe"_s},
         {u"starbound_server.exe"_s}},
        {kBeta,
         Platform::Linux,
         {u"starbound.exe"_s, u"starbound_opengl.exe"_s},
         {u"starbound_server.exe"_s}},
        {kTodayWindows, Platform::Windows, {u"starbound.exe"_s}, {u"starbound_server.exe"_s}},
        // A Windows game run through Wine or Proton keeps its Windows name.
        {kTodayLinux,
         Platform::Linux,
         {u"starbound"_s, u"starbound.exe"_s},
         {u"starbound_server"_s, u"starbound_server.exe"_s}},
        {kTodayMac,
         Platform::MacOS,
         {u"starbound"_s, u"starbound.exe"_s},
         {u"starbound_server"_s, u"starbound_server.exe"_s}},
    };
    for (const auto& c : cases) {
        GameFolder folder(c.entries);
        const Installation game = Installation::read(folder.path(), c.platform);
        // QStringList equality checks order, so the names must come in exactly this sequence.
        EXPECT_EQ(game.gameProcessNames(), c.names);
        // Game names come first, then server names, e.g. on Linux: starbound, starbound.exe,
        // starbound_server, starbound_server.exe.
        EXPECT_EQ(game.processesUsingSaves(), c.names + c.servers);
        // Only today's layout ignores the renderer flag. In 2014, launch(true) gives
        // starbound_opengl.exe and launch(false) gives starbound.exe.
        if (game.layout() == Layout::Today) {
            EXPECT_EQ(game.launch(false).program, game.launch(true).program);
            EXPECT_EQ(game.launch(false).processName, game.launch(true).processName);
        }
    }
}

// A tool that is not on disk is still placed where the layout would keep it. With only storage/,
// today's layout points into the platform folder, while the 2014 layout gives empty paths.
TEST(GameInstallation, TheGamesToolsWhereTheyBelongEvenWhenMissing) {
    const struct {
        QStringList entries;
        Platform platform;
        QString unpacker;
        QString packer;
        QString unpackerName;
    } cases[] = {
        {kBeta, Platform::Windows, u"<none>"_s, u"<none>"_s, u"asset_unpacker.exe"_s},
        {{u"storage/"_s},
         Platform::Windows,
         u"win32/asset_unpacker.exe"_s,
         u"win32/asset_packer.exe"_s,
         u"asset_unpacker.exe"_s},
        {{u"storage/"_s},
         Platform::Linux,
         u"linux/asset_unpacker"_s,
         u"linux/asset_packer"_s,
         u"asset_unpacker"_s},
        {{u"storage/"_s},
         Platform::MacOS,
         u"osx/asset_unpacker"_s,
         u"osx/asset_packer"_s,
         u"asset_unpacker"_s},
    };
    for (const auto& c : cases) {
        GameFolder folder(c.entries);
        const Installation game = Installation::read(folder.path(), c.platform);
        EXPECT_FALSE(game.unpacker().found);
        EXPECT_FALSE(game.packer().found);
        EXPECT_EQ(folder.relative(game.unpacker().path), c.unpacker);
        EXPECT_EQ(folder.relative(game.packer().path), c.packer);
        // The process name is the file name for the platform even when the file is missing.
        EXPECT_EQ(game.unpacker().processName, c.unpackerName);
        EXPECT_EQ(folder.relative(game.unpacker().folder()),
                  c.unpacker == u"<none>"_s ? c.unpacker : QFileInfo(c.unpacker).path());
    }
}

TEST(GameInstallation, OnlyWindowsGamesWhereTheyCannotRun) {
    // The two contents differ only in their leading bytes and following text. The model must judge
    // a file by what it holds, not by its name, as the row with a Linux program named .exe shows.
    const QByteArray windowsProgram = "MZ\x90 a Windows program";
    const QByteArray linuxProgram = "\x7F"
                                    "ELF a Linux program";
    // openGl chooses which program launch inspects. windowsOnly is the flag expected on the
    // resulting launch command.
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> files;
        Platform platform;
        bool openGl;
        bool windowsOnly;
    } cases[] = {
        {"2014 Windows game on Linux",
         {{u"win32/starbound_opengl.exe"_s, windowsProgram}},
         Platform::Linux,
         true,
         true},
        {"2014 Windows game on macOS",
         {{u"win32/starbound.exe"_s, windowsProgram}},
         Platform::MacOS,
         false,
         true},
        {"2014 Windows game on Windows",
         {{u"win32/starbound_opengl.exe"_s, windowsProgram}},
         Platform::Windows,
         true,
         false},
        {"2014 folder holding a program this system runs",
         {{u"win32/starbound_opengl.exe"_s, linuxProgram}},
         Platform::Linux,
         true,
         false},
        {"2014 folder without the game", {}, Platform::Linux, true, false},
        {"the renderer that is asked for counts",
         {{u"win32/starbound_opengl.exe"_s, windowsProgram},
          {u"win32/starbound.exe"_s, linuxProgram}},
         Platform::Linux,
         false,
         false},
        {"today's Windows game alone on Linux",
         {{u"win64/starbound.exe"_s, windowsProgram}},
         Platform::Linux,
         true,
         true},
        {"today's Windows game alone on macOS",
         {{u"win32/starbound.exe"_s, windowsProgram}, {u"win32/sbinit.config"_s, kWindowsBoot}},
         Platform::MacOS,
         false,
         true},
        {"today's folder with the Linux game too",
         {{u"win64/starbound.exe"_s, windowsProgram}, {u"linux/run-client.sh"_s, "#!/bin/sh"}},
         Platform::Linux,
         true,
         false},
    };
    // Each folder starts with player/, a 2014 sign. Rows that add win64 or win32 programs with a
    // boot file, or the Linux script, switch the folder to today's layout, which wins over 2014
    // signs. With no program at all the flag stays false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder({u"player/"_s});
        for (const auto& [name, content] : c.files)
            folder.add(name, content);
        // The Installation is a temporary, alive until the end of the full expression, so reading
        // windowsOnly from its launch is fine.
        EXPECT_EQ(Installation::read(folder.path(), c.platform).launch(c.openGl).windowsOnly,
                  c.windowsOnly);
    }
}

TEST(GameInstallation, BootFileDecidesSavesAndMods) {
    const struct {
        const char* what;
        QByteArray boot;
        QString storage;
        QString mods;
        QStringList assetFolders;
        // The game refuses the file: the line it stops at, or the key it lacks.
        std::optional<std::pair<int, QString>> problem = std::nullopt;
        // Left empty, the expected mod folders are just the single mods folder.
        QStringList modFolders = {};
    } cases[] = {
        {"shipped Windows file", kWindowsBoot, u"storage"_s, u"mods"_s, {u"assets"_s, u"mods"_s}},
        {"shipped file of the other systems",
         kUnixBoot,
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s}},
        {"comments of both kinds, and // inside a string",
         R"(// made by hand
{
  /* where the game keeps saves */
  "storageDirectory" : "..//storage//", // doubled separators
  "assetDirectories" : [ "../assets/", /* "../old/", */ "../mods/" ]
})",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s}},
        {"storage moved",
         R"({ "storageDirectory" : "../../Saves/Starbound/" })",
         u"../Saves/Starbound"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{0, u"assetDirectories"_s}},
        {"another MOD folder first",
         R"({ "assetDirectories" : [ "..\\assets\\", "../my mods/", "../mods/" ] })",
         u"storage"_s,
         u"my mods"_s,
         {u"assets"_s, u"my mods"_s, u"mods"_s},
         std::pair{0, u"storageDirectory"_s},
         {u"my mods"_s, u"mods"_s}},
        {"no MOD folder at all",
         R"({ "assetDirectories" : [ "../assets/" ], "storageDirectory" : "../storage/" })",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s}},
        {"every MOD folder, each once",
         R"({ "assetDirectories" : [ "../assets/", "../a/", "../b/", "../a" ],
              "storageDirectory" : "../storage/" })",
         u"storage"_s,
         u"a"_s,
         {u"assets"_s, u"a"_s, u"b"_s, u"a"_s},
         std::nullopt,
         {u"a"_s, u"b"_s}},
        {"a byte-order mark",
         "\xEF\xBB\xBF" + kUnixBoot,
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s}},
        {"broken",
         R"({ "storageDirectory" : "../elsewhere/", )",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{1, QString()}},
        {"not an object",
         R"([ "../elsewhere/" ])",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{1, QString()}},
        {"a key twice, which the game refuses",
         "{ \"storageDirectory\" : \"../a/\",\n\"storageDirectory\" : \"../b/\" }",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{2, QString()}},
        {"values of the wrong kind",
         R"({ "storageDirectory" : 7, "assetDirectories" : [ "../x/", 3 ] })",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{0, u"assetDirectories"_s}},
        {"empty", "", u"storage"_s, u"mods"_s, {u"assets"_s, u"mods"_s}, std::pair{1, QString()}},
        // The game stops at a comment that never ends.
        {"a comment that never ends",
         R"({ "storageDirectory" : "../elsewhere/" } /* )",
         u"storage"_s,
         u"mods"_s,
         {u"assets"_s, u"mods"_s},
         std::pair{1, QString()}},
    };
    // Every case lays out today's Linux game under game/ with the boot file under test, then reads
    // game/.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder({u"game/linux/run-client.sh"_s});
        folder.add(u"game/linux/sbinit.config"_s, c.boot);
        const Installation game = Installation::read(folder.path(u"game"_s), Platform::Linux);
        // cleanPath resolves "..". Example: "../../Saves/Starbound/" read from game/linux reaches
        // <tmp>/Saves/Starbound, the "../Saves/Starbound" given here relative to game.
        const auto inGame = [&folder](const QString& relative) {
            return QDir::toNativeSeparators(QDir::cleanPath(folder.path(u"game/"_s + relative)));
        };
        EXPECT_EQ(game.storageFolder(), inGame(c.storage));
        EXPECT_EQ(game.playerFolder(), inGame(c.storage + u"/player"_s));
        EXPECT_EQ(game.universeFolder(), inGame(c.storage + u"/universe"_s));
        // mods is the first asset folder other than assets. When there is none, as in "no MOD
        // folder at all", it falls back to game/mods.
        EXPECT_EQ(game.modsFolder(), inGame(c.mods));
        QStringList assetFolders;
        for (const QString& relative : c.assetFolders)
            assetFolders << inGame(relative);
        EXPECT_EQ(game.assetFolders(), assetFolders);
        QStringList modFolders;
        // In "every MOD folder, each once", "../a/" and "../a" both clean to game/a. The asset
        // list keeps both, while the mod folders list a once, then b.
        for (const QString& relative : c.modFolders.isEmpty() ? QStringList{c.mods} : c.modFolders)
            modFolders << inGame(relative);
        EXPECT_EQ(game.modFolders(), modFolders);
        const std::optional<game::BootFileProblem> problem = game.bootFileProblem();
        // An ASSERT inside the loop returns from the whole test, so a mismatch here skips the
        // remaining cases.
        ASSERT_EQ(problem.has_value(), c.problem.has_value());
        if (problem) {
            EXPECT_EQ(problem->path, inGame(u"linux/sbinit.config"_s));
            EXPECT_EQ(problem->errorLine, c.problem->first);
            EXPECT_EQ(problem->key, c.problem->second);
        }
    }
}

// An absolute storage folder is used as written, not joined with the folder the boot file is in.
TEST(GameInstallation, AbsoluteBootPathsAreTakenAsTheyAre) {
    GameFolder elsewhere({u"saves/"_s});
    GameFolder folder({u"linux/starbound"_s});
    folder.add(u"linux/sbinit.config"_s,
               R"({ "storageDirectory" : ")" +
                   QDir::fromNativeSeparators(elsewhere.path(u"saves"_s)).toUtf8() + R"(" })");
    const Installation game = Installation::read(folder.path(), Platform::Linux);
    EXPECT_EQ(game.playerFolder(), elsewhere.path(u"saves/player"_s));
}

// Comments go only outside strings: the game's grammar reads the boot file.
TEST(GameInstallation, CommentsGoOnlyOutsideStrings) {
    const std::pair<QByteArray, QString> cases[] = {
        {"{\"storageDirectory\" : \"a\", \"assetDirectories\" : []} // end", u"a"_s},
        {"/* a */{\"storageDirectory\" : \"b\", \"assetDirectories\" : []}", u"b"_s},
        {"{\"storageDirectory\" : \"x//y\", \"assetDirectories\" : []}", u"x//y"_s},
        {"{\"storageDirectory\" : \"/*x*/\", \"assetDirectories\" : []}", u"/*x*/"_s},
        {"{\"storageDirectory\" : \"q\\\"//\", \"assetDirectories\" : [ // one\n]} //c",
         u"q\"//"_s},
        {"{\"storageDirectory\" /* line\nline */ : \"c\", \"assetDirectories\" : []}", u"c"_s},
    };
    for (const auto& [text, storage] : cases) {
        // Parses the raw bytes alone. The storage value comes back as written, not resolved
        // against any folder.
        const game::BootSettings settings = game::parseBootSettings(text);
        // Streaming the case text adds it to the failure message.
        EXPECT_EQ(settings.storageDirectory, storage) << text.toStdString();
        EXPECT_FALSE(settings.problem) << text.toStdString();
    }
}

// Platform folder names count case-insensitively ("Win64" gives 1). The bundle name is two levels
// below the root (bundle, then osx). Anything else, including an empty name, gives 0.
TEST(GameInstallation, PickedFolderNamesAboveTheRoot) {
    const std::pair<QString, int> cases[] = {
        {u"win64"_s, 1},   {u"win32"_s, 1},         {u"linux"_s, 1},         {u"osx"_s, 1},
        {u"Win64"_s, 1},   {u"Starbound.app"_s, 2}, {u"starbound.app"_s, 2}, {u"Starbound"_s, 0},
        {u"linux64"_s, 0}, {u"storage"_s, 0},       {QString(), 0},
    };
    for (const auto& [name, levels] : cases)
        EXPECT_EQ(game::levelsAboveRoot(name), levels) << name.toStdString();
}

// Only files of a known layout, or of a platform folder within one, count as showing the game.
// Assets or mods alone do not, and neither does a platform-named folder holding nothing of the
// game.
TEST(GameInstallation, PickedFolderShowsTheGameOrNot) {
    const struct {
        const char* what;
        QStringList entries;
        QString picked;
        bool shows;
    } cases[] = {
        {"empty", {}, QString(), false},
        {"only files of no layout",
         {u"readme.txt"_s, u"assets/packed.pak"_s, u"mods/"_s},
         QString(),
         false},
        {"a platform folder of nothing", {u"linux/readme"_s}, u"linux"_s, false},
        {"2014", kBeta, QString(), true},
        {"2014 saves only", {u"universe/"_s}, QString(), true},
        {"today's windows", kTodayWindows, QString(), true},
        {"today's linux, its platform folder", kTodayLinux, u"linux"_s, true},
        {"today's mac, the bundle", kTodayMac, u"osx/Starbound.app"_s, true},
        {"storage alone", {u"storage/"_s}, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder(c.entries);
        EXPECT_EQ(game::showsTheGame(folder.path(c.picked)), c.shows);
    }
}

// GOG's Linux installer: ~/GOG Games/Starbound holds the game in "game".
TEST(GameInstallation, GogsFolderStepsDownIntoItsGame) {
    // An installer folder: a start script and support folder at the top, with today's Linux game
    // one level down in game/.
    QStringList entries{u"start.sh"_s, u"support/"_s};
    for (const QString& entry : kTodayLinux)
        entries << u"game/"_s + entry;
    GameFolder folder(entries);
    // read is called without a platform. The layout is still expected to be found in game/ rather
    // than at the top.
    const game::Installation game = game::Installation::read(folder.path(QString()));
    EXPECT_EQ(game.layout(), game::Layout::Today);
    // cleanPath on both sides, so separators and trailing slashes do not decide the comparison.
    EXPECT_EQ(QDir::cleanPath(game.root()), QDir::cleanPath(folder.path(u"game"_s)));
    EXPECT_EQ(QDir::cleanPath(game.playerFolder()),
              QDir::cleanPath(folder.path(u"game/storage/player"_s)));
}

// Library lists in both the nested and the older flat form. Keys match without regard to case, and
// flat keys that are not numbers are ignored. A block is never taken as a path, a cut-off file
// keeps the paths read before the cut, and an empty file gives none.
TEST(GameInstallation, SteamLibraryListsOfBothFormats) {
    const struct {
        const char* what;
        QByteArray vdf;
        QStringList paths;
    } cases[] = {
        {"today's format, windows",
         R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"apps"
		{
			"228980"		"2151174493"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
		"contentid"		"9087"
	}
}
)",
         {u"C:\\Program Files (x86)\\Steam"_s, u"D:\\SteamLibrary"_s}},
        {"today's format, linux, other case and blanks",
         "\"LibraryFolders\" { \"0\" { \"PATH\" \"/home/deck/.local/share/Steam\" } "
         "\"1\" { \"path\" \"/run/media/mmcblk0p1\" \"label\" \"SD card\" } }",
         {u"/home/deck/.local/share/Steam"_s, u"/run/media/mmcblk0p1"_s}},
        {"older format with numbered values",
         R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1600000000"
	"ContentStatsID"		"-123"
	"1"		"E:\\Games\\Steam"
	"2"		"F:\\Spiele ö\\Steam"
}
)",
         {u"E:\\Games\\Steam"_s, u"F:\\Spiele ö\\Steam"_s}},
        {"escaped quote and a comment",
         "// written by Steam\n\"libraryfolders\" { \"0\" { \"path\" \"G:\\\\a \\\"b\\\"\" } }",
         {u"G:\\a \"b\""_s}},
        {"a value that is a block is no path", R"("libraryfolders" { "path" { "x" "y" } })", {}},
        {"broken", "\"libraryfolders\" { \"0\" { \"path\" \"H:\\\\cut", {u"H:\\cut"_s}},
        {"empty", QByteArray(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::libraryPathsInVdf(c.vdf), c.paths);
    }
}

// The game can lie in any Steam library, in Steam's own folders of the
// platform, in Flatpak's Steam, or where GOG put it.
TEST(GameInstallation, DefaultInstallFoldersOfEachPlatform) {
    // A home folder in native separators, used only as text, never created.
    const QString deck = QDir::toNativeSeparators(u"/home/deck"_s);
    // Joins with "/" and then converts, so the expected paths match the model's native form.
    const auto under = [](const QString& base, const QString& relative) {
        return QDir::toNativeSeparators(base + u'/' + relative);
    };
    // Every Steam library is searched for two game folders, the regular one and " - Unstable".
    const auto games = [&under](const QString& library) {
        return QStringList{under(library, u"steamapps/common/Starbound"_s),
                           under(library, u"steamapps/common/Starbound - Unstable"_s)};
    };
    // Arguments are the home folder, then two recorded install folders, then an optional recorded
    // Steam folder. Non-empty recorded folders come ahead of their kind's default: here
    // D:\Steam\Starbound precedes the default library's pair, and E:\GOG\Starbound precedes C:\GOG
    // Games\Starbound.
    EXPECT_EQ(
        game::defaultInstallFolders(Platform::Windows,
                                    {deck, u"D:\\Steam\\Starbound"_s, u"E:\\GOG\\Starbound"_s}),
        (QStringList{u"D:\\Steam\\Starbound"_s,
                     u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound"_s,
                     u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound - Unstable"_s,
                     u"E:\\GOG\\Starbound"_s, u"C:\\GOG Games\\Starbound"_s}));
    // Steam installed elsewhere than its default folder, as it records itself.
    EXPECT_EQ(
        game::defaultInstallFolders(Platform::Windows,
                                    {deck, QString(), QString(), u"D:\\Games\\Steam"_s}),
        (QStringList{u"D:\\Games\\Steam\\steamapps\\common\\Starbound"_s,
                     u"D:\\Games\\Steam\\steamapps\\common\\Starbound - Unstable"_s,
                     u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound"_s,
                     u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound - Unstable"_s,
                     u"C:\\GOG Games\\Starbound"_s}));
    // With nothing recorded, only the fixed Windows defaults remain: the default library's two
    // folders, then the other installer's folder.
    EXPECT_EQ(
        game::defaultInstallFolders(Platform::Windows, {deck, QString(), QString()}),
        (QStringList{u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound"_s,
                     u"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Starbound - Unstable"_s,
                     u"C:\\GOG Games\\Starbound"_s}));
    // Linux searches three Steam folders under home in this order, then the other installer's
    // game/ folder.
    EXPECT_EQ(game::defaultInstallFolders(Platform::Linux, {deck, QString(), QString()}),
              games(under(deck, u".local/share/Steam"_s)) + games(under(deck, u".steam/steam"_s)) +
                  games(under(deck, u".var/app/com.valvesoftware.Steam/.local/share/Steam"_s)) +
                  QStringList{under(deck, u"GOG Games/Starbound/game"_s)});
    // macOS has a single Steam folder and no other installer folder.
    EXPECT_EQ(game::defaultInstallFolders(Platform::MacOS, {deck, QString(), QString()}),
              games(under(deck, u"Library/Application Support/Steam"_s)));

    // The libraries Steam lists, on folders made here: each once, the Steam
    // folder itself first; a link to a Steam folder is that folder.
    GameFolder home({u"sd card/"_s, u"big disk/"_s});
    // Two Steam folders inside the temporary home, each given a library list below.
    const QString local = home.path(u".local/share/Steam"_s);
    const QString flatpak = home.path(u".var/app/com.valvesoftware.Steam/.local/share/Steam"_s);
    // Steam escapes the backslashes of Windows paths in its files.
    const auto vdf = [](const QString& path) {
        return QString(path).replace(u"\\"_s, u"\\\\"_s).toUtf8();
    };
    // The first list names its own Steam folder and the SD card library.
    home.add(u".local/share/Steam/steamapps/libraryfolders.vdf"_s,
             "\"libraryfolders\" { \"0\" { \"path\" \"" + vdf(local) + "\" } \"1\" { \"path\" \"" +
                 vdf(home.path(u"sd card"_s)) + "\" } }");
    // The second list names the big disk and, again, the SD card, which must appear only once in
    // the result.
    home.add(u".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/libraryfolders.vdf"_s,
             "\"libraryfolders\" { \"0\" { \"path\" \"" + vdf(home.path(u"big disk"_s)) +
                 "\" } \"1\" { \"path\" \"" + vdf(home.path(u"sd card"_s)) + "\" } }");
#ifdef Q_OS_WIN
    // No links are made here: the libraries of two Steam folders, each once.
    EXPECT_EQ(game::steamLibraries({local, flatpak}),
              (QStringList{local, home.path(u"sd card"_s), flatpak, home.path(u"big disk"_s)}));
#else
    // The Unix branch adds a symbolic link, ~/.steam/steam, pointing at the first Steam folder.
    ASSERT_TRUE(QDir().mkpath(home.path(u".steam"_s)));
    ASSERT_TRUE(QFile::link(local, home.path(u".steam/steam"_s)));
    // The link resolves to a folder already seen, so it adds nothing. Each Steam folder comes
    // first, followed by those of its libraries not yet listed.
    EXPECT_EQ(game::steamLibraries({local, home.path(u".steam/steam"_s), flatpak}),
              (QStringList{local, home.path(u"sd card"_s), flatpak, home.path(u"big disk"_s)}));
    // The library list found on disk replaces the fixed guesses: two game folders per library in
    // the same order, then the other installer's folder.
    EXPECT_EQ(game::defaultInstallFolders(Platform::Linux, {home.path(), QString(), QString()}),
              games(local) + games(home.path(u"sd card"_s)) + games(flatpak) +
                  games(home.path(u"big disk"_s)) +
                  QStringList{home.path(u"GOG Games/Starbound/game"_s)});
#endif
}

#ifdef Q_OS_LINUX
// firstDefaultInstallFolder checks the default folders under HOME in order and returns the first
// that exists, or an empty string when none does.
TEST(GameInstallation, FirstDefaultFolderThatExistsHere) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    EXPECT_EQ(game::firstDefaultInstallFolder(), QString());
    const QString gog = home.path() + u"/GOG Games/Starbound/game"_s;
    ASSERT_TRUE(QDir().mkpath(gog));
    // Only the other installer's folder exists so far, so it is returned.
    EXPECT_EQ(game::firstDefaultInstallFolder(), gog);
    const QString steam = home.path() + u"/.local/share/Steam/steamapps/common/Starbound"_s;
    ASSERT_TRUE(QDir().mkpath(steam));
    // The Steam folder comes earlier in the order, so once it exists it is returned instead.
    EXPECT_EQ(game::firstDefaultInstallFolder(), steam);
    // Puts back the HOME value saved at the start, so later tests see the real home.
    qputenv("HOME", oldHome);
}
#endif

} // namespace
