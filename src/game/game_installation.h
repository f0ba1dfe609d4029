#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class Processes;

// What the program relies on in a Starbound installation, in one place: every
// panel takes its paths and process names from here.
namespace game {

// Said when an action needs a game folder and none is chosen (GameFolder).
inline const QString kChooseFolderFirst = QStringLiteral("请选择游戏路径！");

// Said when a change to the saves or MODs is refused while the game runs.
inline const QString kGameRunning = QStringLiteral("检测到游戏可能正在运行，请关闭后再试！");

inline const QString kGameExecutable = QStringLiteral("starbound.exe");
inline const QString kOpenGlExecutable = QStringLiteral("starbound_opengl.exe");
inline const QString kUnpackerExecutable = QStringLiteral("asset_unpacker.exe");
inline const QString kPackerExecutable = QStringLiteral("asset_packer.exe");

// The 2014 beta's layout, on its game folder.
// GameFolder\win32\starbound.exe or starbound_opengl.exe.
QString gameExecutablePath(const QString& gameFolder, bool openGl);
// GameFolder\mods: where the game loads MODs from.
QString modsFolder(const QString& gameFolder);
// GameFolder\modsbak: this program's store of disabled MODs.
QString disabledModsFolder(const QString& gameFolder);
// GameFolder\Backup: this program's save backups.
QString backupRoot(const QString& gameFolder);
// GameFolder\player and GameFolder\universe: the save data.
QString playerFolder(const QString& gameFolder);
QString universeFolder(const QString& gameFolder);

// The six paths whose presence, any one, shows a Chinese font or patch MOD.
QStringList chineseFontPaths(const QString& gameFolder);
QStringList chineseFontPathsIn(const QString& modsFolder);

// The game's version names, newest first.
QStringList versionNames();

// The two layouts a game folder can have: the 2014 beta's (win32 executables,
// saves at the root, MODs as folders and .modpak files) and the one of every
// release since 1.0 (a folder per platform, saves in storage, MODs as folders
// and .pak files).
enum class Layout { Beta2014, Today };

// The system whose game an installation starts; the program's own by default.
enum class Platform { Windows, Linux, MacOS };
Platform hostPlatform();

// What a folder, read as a game root, holds that tells the layouts apart.
struct LayoutSigns {
    bool win64Game = false;         // win64/starbound.exe
    bool linuxGame = false;         // linux/starbound
    bool linuxClientScript = false; // linux/run-client.sh
    bool macBundle = false;         // osx/Starbound.app
    bool bootFile = false;          // sbinit.config in win64, win32, linux or osx
    bool storage = false;           // storage
    bool openGlGame = false;        // win32/starbound_opengl.exe
    bool rootSaves = false;         // player or universe at the root
};
LayoutSigns signsIn(const QString& folder);

// Today's layout when any of its signs shows, even beside the 2014 ones (an
// updated game keeps the old saves at the root); the 2014 layout when only its
// own show; nothing when the folder shows neither.
std::optional<Layout> recognisedLayout(const LayoutSigns& signs);

// How far above a picked folder of this name the game root lies: one level
// for a platform folder, two for the macOS bundle, none for anything else.
int levelsAboveRoot(const QString& folderName);

// Whether a chosen folder shows a sign of either layout, in itself or, for a
// platform folder or the bundle, at the game root above it.
bool showsTheGame(const QString& chosenFolder);

// Why the game cannot start with its sbinit.config.
struct BootFileProblem {
    QString path;      // the file read
    int errorLine = 0; // text the game cannot read: the line (1-based), else 0
    // A required key that is missing or holds the wrong type; empty when the
    // text cannot be read at all.
    QString key;
    friend bool operator==(const BootFileProblem&, const BootFileProblem&) = default;
};

// The values of sbinit.config the program uses; relative paths are relative
// to the folder of the game's executable.
struct BootSettings {
    QString storageDirectory;
    QStringList assetDirectories;
    // The game refuses the file; the values above are then the shipped ones
    // where the file gives none the game could use.
    std::optional<BootFileProblem> problem;
};
// The values the game ships with on every platform.
BootSettings shippedBootSettings();
// sbinit.config in the game's own JSON grammar (parseGameJsonObject: comments,
// a key only once ...). The game requires "storageDirectory" (a string) and
// "assetDirectories" (an array of strings) and will not start without them: a
// file it cannot read, or a key missing or of another type, is a problem, and
// the shipped value stands in for what cannot be used.
BootSettings parseBootSettings(const QByteArray& text);
// A path of sbinit.config made whole: either separator is taken, a relative
// path is taken from baseFolder, and the result has native separators.
QString resolveBootPath(const QString& baseFolder, const QString& path);

// How the game is started.
struct LaunchCommand {
    QString program;
    QString workingFolder; // empty: the program starts where this program runs
    // The processes that get the lower priority go by this name.
    QString processName;
    // Only a Windows game is there, and this system cannot start it.
    bool windowsOnly = false;
    // The program is there, as far as reading the folder could tell.
    bool present = false;
};

// One of the game's own asset tools.
struct AssetTool {
    QString path; // where it lies, or would lie; empty when the layout has none
    QString processName;
    bool found = false;
    QString folder() const;
};

// The library folders a Steam libraryfolders.vdf lists, in its order: each
// "path" value (the format since 2021) and each numbered value of the older
// format, with the escapes of the file undone ("D:\\Games" in the file is D:\Games).
QStringList libraryPathsInVdf(const QByteArray& vdf);

// Every Steam library of the Steam folders given: each folder itself, then
// the libraries its steamapps/libraryfolders.vdf lists; each library once.
QStringList steamLibraries(const QStringList& steamFolders);

// What the platform tells about where the game may be: the user's home and,
// on Windows, the folders its registry records for the Steam and GOG games.
struct InstallPlaces {
    QString home;
    QString registeredSteamGame;
    QString registeredGogGame;
    // Where Steam itself lies, as it records it (Windows: SteamPath): its
    // libraries are read before those of the default Steam folder.
    QString registeredSteam{};
};

// The places where Steam and GOG install the game on the platform, in the
// order they are tried: the registered Steam game; in every library of every
// Steam folder of the platform the game and, beside it, "Starbound -
// Unstable" (a Steam game of its own); then the registered GOG game and
// GOG's default folder. Steam's folders: on Windows C:\Program Files
// (x86)\Steam; on Linux ~/.local/share/Steam, ~/.steam/steam and Flatpak's
// ~/.var/app/com.valvesoftware.Steam/.local/share/Steam; on macOS
// ~/Library/Application Support/Steam. GOG: C:\GOG Games\Starbound, and on
// Linux ~/GOG Games/Starbound/game.
QStringList defaultInstallFolders(Platform platform, const InstallPlaces& places);
// Windows: the InstallLocation of the Steam game's uninstall entry in the
// registry; elsewhere, and when there is none, empty.
QString registeredInstallLocation();
// Windows: the path of the GOG game's entry (product 1452598881) in the
// registry; elsewhere, and when there is none, empty.
QString registeredGogLocation();
// Windows: the folder Steam records as its own (SteamPath of
// HKEY_CURRENT_USER\Software\Valve\Steam); elsewhere, and when there is none,
// empty.
QString registeredSteamFolder();
// The first default install folder that exists on this machine, or empty.
QString firstDefaultInstallFolder();

// A game installation as read from a chosen folder: its layout and every path
// and process name the panels use. Reading never fails: a folder that shows
// no sign of either layout is taken as a 2014 folder, so paths come out as
// they always did.
class Installation {
public:
    static Installation read(const QString& chosenFolder, Platform platform = hostPlatform());

    Layout layout() const { return m_layout; }
    Platform platform() const { return m_platform; }
    // The game root: the chosen folder, or the root above a chosen platform
    // folder or macOS bundle.
    QString root() const { return m_root; }
    // The folder of the game's executable: win32 for the 2014 layout; win64
    // (or win32 when only that holds the game), linux or osx today.
    QString platformFolder() const { return m_platformFolder; }

    // The 2014 layout starts the renderer the option chooses; today's game
    // has one renderer, and the option is not asked.
    LaunchCommand launch(bool openGl) const;
    // The names the game runs under.
    QStringList gameProcessNames() const;
    // The game and its server, which writes the same universe and loads the
    // same MODs: while one of these runs, saves and MODs are not touched.
    QStringList processesUsingSaves() const;
    AssetTool unpacker() const { return m_unpacker; }
    AssetTool packer() const { return m_packer; }

    // Today: the storageDirectory of sbinit.config; the 2014 layout has none.
    QString storageFolder() const { return m_storage; }
    QString playerFolder() const { return m_player; }
    QString universeFolder() const { return m_universe; }
    // Where the game loads MODs from that this program manages: today the
    // first asset directory of sbinit.config other than the game's own assets.
    QString modsFolder() const { return m_mods; }
    // Every folder the game loads assets from, in its order (the 2014 layout:
    // mods alone).
    QStringList assetFolders() const { return m_assetFolders; }
    // Every asset folder other than the game's own assets, in the game's
    // order: the MOD folders the MOD manager lists (modsFolder() first; the
    // 2014 layout: mods alone).
    QStringList modFolders() const { return m_modFolders; }
    // Today: why the game would not start with its sbinit.config.
    std::optional<BootFileProblem> bootFileProblem() const { return m_bootProblem; }
    // The program's own folders, at the game root in both layouts.
    QString disabledModsFolder() const;
    QString backupRoot() const;
    // The 2014 layout's six font MOD paths in its MOD folder; today's game
    // knows no such names (see font_mods.h).
    QStringList chineseFontPaths() const;

private:
    void readBeta2014();
    void readToday();

    Layout m_layout = Layout::Beta2014;
    Platform m_platform = Platform::Windows;
    QString m_root;
    QString m_platformFolder;
    LaunchCommand m_launch;
    LaunchCommand m_openGlLaunch; // the 2014 layout's second renderer
    AssetTool m_unpacker;
    AssetTool m_packer;
    QString m_storage;
    QString m_player;
    QString m_universe;
    QString m_mods;
    QStringList m_assetFolders;
    QStringList m_modFolders;
    std::optional<BootFileProblem> m_bootProblem;
};

// True while the game or its server (Installation::processesUsingSaves) runs:
// then the saves and the MODs are not touched.
bool savesInUse(const Installation& game, Processes& processes);

} // namespace game
